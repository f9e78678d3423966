/*
 * Turns a rich-text label into a button. The stored caption is the source of the rendered text,
 * the width of the focus mark and the Alt shortcut, so setCaption() renews them together.
 * applyLook() works out font, colour and size from the kind, the highlight and the auto-size flag,
 * and the setters for these end there. Mouse release, key press and shortcuts all lead to the same
 * clicked() signal.
 */
#include "widgets/LabelButton.h"

#include "widgets/Assets.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QStyle>

// "&Save && Close" becomes "<u>S</u>ave &amp; Close". Characters are escaped one at a time, so
// markup in a caption is shown and not obeyed.
QString CaptionHtml(const QString& caption)
{
    QString html;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            html += QString(caption[i]).toHtmlEscaped();
        } else if (i + 1 < caption.size()) {
            // Stepping over the marked character here keeps the second "&" of a pair from starting
            // a mark of its own. An "&" at the very end matches neither branch and is dropped.
            ++i;
            const QString next = QString(caption[i]).toHtmlEscaped();
            html += caption[i] == u'&' ? next : QStringLiteral("<u>%1</u>").arg(next);
        }
    }
    return html;
}

QString SpokenCaption(const QString& caption)
{
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // Whatever follows an "&" is taken as it stands, so "&&" leaves one "&". The check
            // below covers an "&" at the end, where the index is now past the caption.
            ++i;
        }
        if (i < caption.size()) {
            spoken += caption[i];
        }
    }
    return spoken;
}

QCursor HandCursor()
{
    return QCursor(QPixmap(QString::fromLatin1(Assets::HandCursor)), 12, 1);
}

LabelButton::LabelButton(LabelButtonKind kind, const QString& caption, QWidget* parent,
                         const QString& objectName)
    : QLabel(parent), kind_(kind)
{
    setObjectName(objectName);
    setCursor(HandCursor());
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::TabFocus);
    setTextFormat(Qt::RichText);
    setAlignment(kind == LabelButtonKind::SideBarLink || kind == LabelButtonKind::HelpLink
                     ? Qt::AlignLeft | Qt::AlignVCenter
                     : Qt::AlignCenter);
    const bool filled =
        kind == LabelButtonKind::DialogButton || kind == LabelButtonKind::ToolbarEntry;
    // A label does not paint its background unless told to, so the other kinds let their parent
    // show through.
    setAutoFillBackground(filled);
    if (filled) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, ThemeBlue);
        setPalette(colours);
    }
    if (kind == LabelButtonKind::DialogButton) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        resize(Twips(1200), Twips(285));
    }
    // Using the setter gives the first caption its look and its shortcut too.
    setCaption(caption);
}

void LabelButton::setCaption(const QString& caption)
{
    caption_ = caption;
    setText(CaptionHtml(caption));
    // Comes after setText(), because auto-sizing measures the new text.
    applyLook();
    const QKeySequence letter = captionLetter();
    // The shortcut is made once and then given new keys. Changing "&Back" to "Back" leaves it with
    // an empty key, ready for a later caption that has a letter.
    if (!letter.isEmpty() && !captionShortcut_) {
        captionShortcut_ = makeShortcut(letter);
    } else if (captionShortcut_) {
        captionShortcut_->setKey(letter);
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

void LabelButton::setAutoSize(bool on)
{
    autoSize_ = on;
    applyLook();
}

void LabelButton::setHighlighted(bool on)
{
    // A HoverGroup calls this on every mouse move, so an unchanged state must not set font and
    // palette again.
    if (highlighted_ == on) {
        return;
    }
    highlighted_ = on;
    applyLook();
}

QColor LabelButton::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void LabelButton::applyLook()
{
    bool bold = highlighted_;
    QColor colour = WhiteText;
    switch (kind_) {
    case LabelButtonKind::DialogButton:
        break;
    case LabelButtonKind::ToolbarEntry:
        colour = highlighted_ ? HighlightYellow : WhiteText;
        break;
    case LabelButtonKind::TileCaption:
        colour = NavyText;
        break;
    case LabelButtonKind::SideBarLink:
        // Bold in both states, so a highlight changes the colour but not the width.
        bold = true;
        colour = highlighted_ ? HighlightYellow : WhiteText;
        break;
    case LabelButtonKind::HelpLink:
        colour = ThemeBlue;
        break;
    }
    setFont(VerdanaFont(8.25, bold));
    // Starting from the current palette keeps the blue background that the constructor set for
    // filled kinds.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
    // Has to follow setFont(), since bold text is wider.
    if (autoSize_) {
        adjustSize();
    }
}

QKeySequence LabelButton::captionLetter() const
{
    // Gives Alt+B for "&Back" and an empty sequence for a caption without a marked letter; "&&"
    // does not count as a mark.
    return QKeySequence::mnemonic(caption_);
}

QShortcut* LabelButton::makeShortcut(const QKeySequence& key)
{
    auto* shortcut = new QShortcut(key, this);
    // Qt only lets a shortcut of a shown, enabled widget fire, so a window's hidden buttons may
    // share letters with its shown ones.
    connect(shortcut, &QShortcut::activated, this, &LabelButton::clicked);
    return shortcut;
}

void LabelButton::addAccessKey(const QKeySequence& key)
{
    addedShortcuts_ += makeShortcut(key);
}

void LabelButton::acceptLetterAlone()
{
    const QKeySequence letter = captionLetter();
    if (!letter.isEmpty()) {
        // Taking the key alone drops Alt: Alt+B becomes B. The letter is read once, so a later
        // setCaption() does not change this shortcut.
        addedShortcuts_ += makeShortcut(QKeySequence(letter[0].key()));
    }
}

QList<QKeySequence> LabelButton::accessKeys() const
{
    QList<QKeySequence> keys;
    // The caption's shortcut may exist with an empty key after a caption lost its letter; it is
    // then left out.
    if (captionShortcut_ && !captionShortcut_->key().isEmpty()) {
        keys += captionShortcut_->key();
    }
    for (const QShortcut* shortcut : addedShortcuts_) {
        keys += shortcut->key();
    }
    return keys;
}

void LabelButton::mousePressEvent(QMouseEvent* event)
{
    // A press of another button clears the flag, so a left release after it does not click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the label before letting go cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // State and event are settled before clicked() goes out, so nothing here touches the button
    // after a slot has run.
    pressed_ = false;
    event->accept();
    if (click) {
        emit clicked();
    }
}

void LabelButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void LabelButton::keyPressEvent(QKeyEvent* event)
{
    const bool pressKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                          event->key() == Qt::Key_Enter;
    // Enter on the numeric pad carries the keypad modifier, which must not count as a held key.
    // With Ctrl, Alt or Shift the key goes to QLabel instead.
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    if (!pressKey || others != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    // Repeats are accepted too, though they do not click, so a held Enter does not travel on to
    // the parent.
    event->accept();
    // A held key clicks once.
    if (!event->isAutoRepeat() && isEnabled()) {
        emit clicked();
    }
}

void LabelButton::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QRect mark;
    if (kind_ == LabelButtonKind::DialogButton) {
        // The line keeps 3 pixels free on every side. In a button 80 wide it runs from column 3 to
        // 76, as drawRect() adds one pixel to the width of 73.
        mark = rect().adjusted(3, 3, -4, -4); // inside the border
    } else {
        // Around the caption with a little air, as far as the label reaches.
        const QSize caption(fontMetrics().horizontalAdvance(SpokenCaption(caption_)),
                            fontMetrics().height());
        // Places the caption by the label's own alignment and margins, so the mark sits around the
        // text wherever it is drawn.
        const QRect text =
            QStyle::alignedRect(layoutDirection(), alignment(), caption, contentsRect());
        // The line runs two pixels out at the sides and one above and below. The right and bottom
        // offsets are one smaller because of drawRect()'s extra pixel, and the intersection keeps
        // the mark within the label.
        mark = text.adjusted(-2, -1, 1, 0) & rect().adjusted(0, 0, -1, -1);
    }
    QPainter painter(this);
    painter.setPen(QPen(textColor(), 1, Qt::DotLine));
    painter.drawRect(mark);
}

LabelButton* MakeToolbarEntry(const QString& caption, QWidget* strip, const QString& objectName,
                              QPoint captionAt)
{
    auto* button = new LabelButton(LabelButtonKind::ToolbarEntry, caption, strip, objectName);
    // Set before auto-sizing, so that the first size already includes the air.
    button->setContentsMargins(ToolbarFocusAir, ToolbarFocusAir, ToolbarFocusAir, ToolbarFocusAir);
    button->setAutoSize(true);
    // The margins push the caption in by 3 pixels, so the button moves back by as much: a caption
    // at (21, 5) puts the button at (18, 2).
    button->move(captionAt - QPoint(ToolbarFocusAir, ToolbarFocusAir));
    return button;
}
