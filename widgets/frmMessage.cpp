/*
 * Builds a modal question or notice whose answer is the code passed to done(). The constructor
 * fits the text to the screen, creates all three buttons, lays everything out and then hides the
 * buttons the question does not use. Which buttons are hidden is the state the key handling relies
 * on later: a key can give only an answer whose button is shown.
 */
#include "widgets/frmMessage.h"

#include "widgets/DesignLabel.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/MessageLayout.h"
#include "widgets/Theme.h"
#include "widgets/ThinFrame.h"
#include "widgets/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

// What a screen reader announces the window by: the message's first line that has text.
QString FirstLine(const QString& text)
{
    // Splitting at the line feed leaves a carriage return on the line, which trimmed() removes:
    // "\r\n Save?\r\nSure?" gives "Save?". Text that is empty or all blanks gives "Message".
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            return trimmed;
        }
    }
    return QStringLiteral("Message");
}

} // namespace

frmMessage::frmMessage(const QString& text, MessageButtons buttons, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMessage"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, WindowWhite);
    setPalette(colours);
    setAutoFillBackground(true);

    setAccessibleName(FirstLine(text));

    imgSmall = LogoPicture(this, QStringLiteral("imgSmall"));

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    SetMessageText(*lblMessage, text);
    // Taken before the fitting below can add line breaks, so messageText() stays free of them.
    messageText_ = lblMessage->text();
    if (const QScreen* screen = shownOn()) {
        // The limit is worked out in twips: a screen 1920 pixels wide goes in as 28800, and the
        // result comes back as pixels to compare with the label.
        const int maxPixels =
            Twips(MessageMaxLabelWidth(PixelsToTwips(screen->availableGeometry().width())));
        if (lblMessage->sizeHint().width() > maxPixels) {
            lblMessage->setText(FitMessageLines(messageText_, lblMessage->font(), maxPixels));
        }
    }

    // Every message gets all three buttons, so the layout and the key handling never meet an unset
    // pointer.
    cmdOK = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&OK"), this,
                            QStringLiteral("cmdOK"));
    cmdYes = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Yes"), this,
                             QStringLiteral("cmdYes"));
    cmdNo = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&No"), this,
                            QStringLiteral("cmdNo"));
    connect(cmdOK, &LabelButton::clicked, this, [this] { done(MessageOK); });
    connect(cmdYes, &LabelButton::clicked, this, [this] { done(MessageYes); });
    connect(cmdNo, &LabelButton::clicked, this, [this] { done(MessageNo); });
    for (LabelButton* button : {cmdOK, cmdYes, cmdNo}) {
        button->acceptLetterAlone();
    }

    hover_ = new HoverGroup(this);
    hover_->addButton(cmdOK);
    hover_->addButton(cmdYes);
    hover_->addButton(cmdNo);
    hover_->addResetSurface(this);

    LayoutMessage();
    const bool yesNo = buttons != MessageButtons::ffOKOnly;
    cmdOK->setVisible(!yesNo);
    cmdYes->setVisible(yesNo);
    cmdNo->setVisible(yesNo);
    // The button Enter answers with has the focus; a focused button's own Enter answers by it.
    (!yesNo ? cmdOK : buttons == MessageButtons::ffYesNoKeepByDefault ? cmdNo : cmdYes)->setFocus();
    new ThinFrame(*this); // above the logo, which reaches the window's edges
}

// Has to run again after the label's text changes, because every position follows from its size
// hint. Hidden buttons are placed too.
void frmMessage::LayoutMessage()
{
    const QSize autoSize = lblMessage->sizeHint();
    // The leading :: picks the free function; without it the name would find this method.
    const MessageLayout layout =
        ::LayoutMessage(QSize(PixelsToTwips(autoSize.width()), PixelsToTwips(autoSize.height())));
    const auto place = [](QWidget* widget, const QRect& twips) {
        widget->setGeometry(TwipsRect(twips.left(), twips.top(), twips.width(), twips.height()));
    };
    place(lblMessage, layout.label);
    place(cmdOK, layout.ok);
    place(cmdYes, layout.yes);
    place(cmdNo, layout.no);
    place(imgSmall, layout.logo);
    setFixedSize(Twips(layout.window.width()), Twips(layout.window.height()));

    if (const QScreen* screen = shownOn()) {
        // rect() must already have its final size here. On a 1920 by 1040 area at 0,0 a 400 by 200
        // window goes to 959 - 199 = 760 and 519 - 99 = 420.
        move(screen->availableGeometry().center() - rect().center());
    }
}

const QScreen* frmMessage::shownOn() const
{
    return parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
}

bool frmMessage::shown(const LabelButton* button)
{
    // isVisible() would be false for every button until the window itself is on screen; isHidden()
    // tells only what setVisible chose.
    return !button->isHidden();
}

// Gets the keys the focused child did not accept. None are passed on to QDialog, whose own Escape
// handling would end the window through reject().
void frmMessage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // The flag matters only where No is shown; a message with just OK still answers OK.
        if (escapeUnanswered_ && shown(cmdNo)) {
            done(MessageUnanswered);
        } else if (shown(cmdNo)) {
            done(MessageNo);
        } else if (shown(cmdOK)) {
            done(MessageOK);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focused button answers: No, where the question keeps by default.
        if (shown(cmdNo) && focusWidget() == cmdNo) {
            done(MessageNo);
        } else if (shown(cmdYes)) {
            done(MessageYes);
        } else if (shown(cmdOK)) {
            done(MessageOK);
        }
        return;
    default:
        break;
    }
    // Compared in lower case, so Shift or Caps Lock makes no difference.
    const QString typed = event->text().toLower();
    if (typed == u"y" && shown(cmdYes)) {
        done(MessageYes);
    } else if (typed == u"n" && shown(cmdNo)) {
        done(MessageNo);
    } else if (typed == u"o" && shown(cmdOK)) {
        done(MessageOK);
    }
}

void frmMessage::closeEvent(QCloseEvent* event)
{
    // No close box: only the buttons and their keys end a message.
    event->ignore();
}
