/*
 * Builds a frameless window of fixed size that credits a question's author, with every piece
 * placed in twips instead of by a layout. The constructor fills in the designed texts, which
 * setAuthor and setComments replace later. The button's click and the close keys all end in
 * accept(), so the dialog's result does not tell them apart.
 */
#include "exam/frmCredit.h"

#include "widgets/DesignLabel.h"
#include "widgets/DialogKeys.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/ReadingOrderArea.h"
#include "widgets/Theme.h"
#include "widgets/ThinFrame.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

const QColor AuthorBlue{0, 0, 192};

// The place is final: a longer text set later does not enlarge the label or move its neighbours.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                  double pointSize, const QColor& colour)
{
    QLabel* label = WrappedDesignLabel(parent, name, text, VerdanaFont(pointSize), colour);
    label->setGeometry(place);
    return label;
}

} // namespace

frmCredit::frmCredit(const QString& siteUrl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("frmCredit");
    SetBackColour(this, WindowWhite);
    setFixedSize(Twips(5730), Twips(3990));

    setAccessibleName(QStringLiteral("Credits"));

    imgSmall = LogoPicture(this, QStringLiteral("imgSmall"));
    imgSmall->setGeometry(TwipsRect(893, 0, 3945, 1050));

    // Kept under its own type as well, because Picture1 is a plain QWidget pointer and has no
    // setReadingOrder.
    auto* panel = new ReadingOrderArea(this);
    Picture1 = panel;
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(TwipsRect(0, 1065, 5730, 2910));
    SetBackColour(Picture1, WindowWhite);

    Label1 = MakeLabel(Picture1, QStringLiteral("Label1"),
                       QStringLiteral("This question was written by..."),
                       TwipsRect(210, 180, 2655, 255), 8.25, NavyText);
    lblAuthor = MakeLabel(Picture1, QStringLiteral("lblAuthor"), QStringLiteral("Corvanta"),
                          TwipsRect(210, 690, 4860, 405), 13.5, AuthorBlue);
    lblComments = MakeLabel(Picture1, QStringLiteral("lblComments"),
                            QStringLiteral("Please visit ") + siteUrl +
                                QStringLiteral(" for FREE IT Training!"),
                            TwipsRect(195, 1320, 4860, 915), 12, NavyText);

    Command1 = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Close"), Picture1,
                               QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(4335, 2190, 1200, 285));
    connect(Command1, &LabelButton::clicked, this, &QDialog::accept);
    Command1->acceptLetterAlone();
    Command1->setFocus();
    // The author is read with the words that lead to it: a name alone, of one or two words, is
    // passed over by screen readers as a stray label.
    panel->setReadingOrder({Label1, lblComments, Command1});
    // Gives Label1 its accessible name from the start, even if setAuthor is not called again.
    setAuthor(lblAuthor->text());

    hover_ = new HoverGroup(this);
    hover_->addButton(Command1);
    const QList<QWidget*> surfaces{this, imgSmall, Picture1, Label1, lblAuthor, lblComments};
    for (QWidget* surface : surfaces) {
        hover_->addResetSurface(surface);
    }

    new ThinFrame(*this); // above the panel and the logo, which cover the window's edges

    const QScreen* shownOn = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (shownOn) {
        // Taking the window's own centre from the screen's gives the top left corner: with centres
        // at (190, 130) and (960, 540) the window goes to (770, 410).
        move(shownOn->availableGeometry().center() - rect().center());
    }
}

void frmCredit::setAuthor(const QString& author)
{
    lblAuthor->setText(author);
    // Built from the visible text, not from the former accessible name, so a second call replaces
    // the author instead of adding another.
    Label1->setAccessibleName(Label1->text() + QLatin1Char(' ') + author);
}

void frmCredit::setComments(const QString& comments)
{
    lblComments->setText(comments);
}

void frmCredit::keyPressEvent(QKeyEvent* event)
{
    // Other keys end here: QDialog's own handler is not called.
    if (IsCloseKey(*event)) {
        accept();
    }
}
