#pragma once

#include <QCursor>
#include <QLabel>

// The looks of label buttons; each decides the normal and the highlighted look.
enum class LabelButtonKind
{
    DialogButton, // border, white text, theme background, made 1200 x 285; highlight: bold
    ToolbarEntry, // `Clicker`: white text on theme background; highlight: bold pale yellow
    TileCaption,  // `lblManage`: navy, transparent; highlight: bold
    SideBarLink,  // `lblLink`: white bold, transparent; highlight: pale yellow
    HelpLink      // `lblHelp`: theme-coloured, transparent; highlight: bold
};

// The pointing hand (32 x 32, hot spot at the fingertip 12, 1) from the resources. Pictures
// that act as buttons use it too.
QCursor HandCursor();

// A label that acts as a button: hand cursor, mouse tracking, clicked() on a left click
// (press and release on the label). Captions are stored text: "&" underlines the next letter,
// "&&" shows one "&"; keys are the window's business. Hover highlighting is driven by a
// HoverGroup; a move over the label is accepted so that it never reaches the surface below.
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

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void applyLook();

    LabelButtonKind kind_;
    QString caption_;
    bool autoSize_ = false;
    bool highlighted_ = false;
    bool pressed_ = false;
};
