#pragma once

#include <QCursor>
#include <QKeySequence>
#include <QLabel>
#include <QList>

// The looks of label buttons; each decides the normal and the highlighted look.
class QShortcut;

enum class LabelButtonKind
{
    DialogButton, // border, white text, theme background, made 1200 x 285; highlight: bold
    ToolbarEntry, // `Clicker`: white text on theme background; highlight: bold pale yellow
    TileCaption,  // `lblManage`: navy, transparent; highlight: bold
    SideBarLink,  // `lblLink`: white bold, transparent; highlight: pale yellow
    HelpLink      // `lblHelp`: theme-coloured, transparent; highlight: bold
};

// A stored caption as rich text: "&" underlines the next letter, "&&" is one "&", and everything
// else is shown as it stands.
QString CaptionHtml(const QString& caption);

// The caption as it reads: access-key marks dropped, "&&" as one "&".
QString SpokenCaption(const QString& caption);

// The pointing hand (32 x 32, hot spot at the fingertip 12, 1) from the resources. Pictures
// that act as buttons use it too.
QCursor HandCursor();

// A label that acts as a button: hand cursor, mouse tracking, clicked() on a left click
// (press and release on the label). Captions are stored text: "&" underlines the next letter,
// "&&" shows one "&". Hover highlighting is driven by a HoverGroup; a move over the label is
// accepted so that it never reaches the surface below.
//
// For the keyboard it is a button too: Tab reaches it (a click does not take the focus, so the
// mouse never leaves a focus mark behind), Space and Enter click it, a dotted rectangle inside
// the caption marks the focus, and the caption's "&" letter clicks it with Alt from anywhere in
// its window. Windows add other keys with addAccessKey().
class LabelButton : public QLabel
{
    Q_OBJECT

public:
    LabelButton(LabelButtonKind kind, const QString& caption, QWidget* parent,
                const QString& objectName = {});

    LabelButtonKind kind() const { return kind_; }

    // The caption as stored ("&Save && Close"); text() holds its rendering.
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    // Sized to the caption in the current font, also after a highlight changes the weight.
    void setAutoSize(bool on);

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);

    // The text colour in use, for tests and windows that need it.
    QColor textColor() const;

    // Another key that clicks the button while its window is active and it is shown and
    // enabled; a screen reader is told the keys as the button's shortcut.
    void addAccessKey(const QKeySequence& key);

    // The caption's access letter without Alt as well, for windows without a text field.
    void acceptLetterAlone();

    // The keys that click the button, Alt+letter of the caption first.
    QList<QKeySequence> accessKeys() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();
    QKeySequence captionLetter() const;
    QShortcut* makeShortcut(const QKeySequence& key);

    LabelButtonKind kind_;
    QString caption_;
    bool autoSize_ = false;
    bool highlighted_ = false;
    bool pressed_ = false;
    QShortcut* captionShortcut_ = nullptr;
    QList<QShortcut*> addedShortcuts_;
};

// Pixels of air around a toolbar entry's caption, inside its button, for the focus mark.
inline constexpr int ToolbarFocusAir = 3;

// Left edges of the six captions of a window's toolbar strip, in twips: the question page's
// Back, Next, Explanation, Exhibit, Credits and End, and the entries other windows put in the same
// places.
inline constexpr int ToolbarEntryLefts[] = {315, 1578, 3111, 5079, 6822, 8265};

// A toolbar entry on `strip`, sized to its caption, whose caption's top left is at `captionAt`
// (pixels) whatever air the focus mark takes around it.
LabelButton* MakeToolbarEntry(const QString& caption, QWidget* strip, const QString& objectName,
                              QPoint captionAt);
