#pragma once

#include <QList>
#include <QObject>
#include <functional>

class LabelButton;
class QWidget;

// One hover group of a window and its flag. Buttons highlight when the mouse moves over them
// (or over a picture that stands for them); reset surfaces make every button normal and clear
// the flag when it is set. Moves are seen through event filters with real mouse-move events;
// the group turns on mouse tracking where it needs it.
//
// A dialog's group in a few lines:
//     auto* hover = new HoverGroup(this);
//     hover->addButton(cmdYes);
//     hover->addButton(cmdNo);
//     hover->addResetSurface(this);
// Windows whose surfaces do more (About, Active Menu) use onMouseMove() with reset(),
// unhighlightAll() and the hovered() signal.
class HoverGroup : public QObject
{
    Q_OBJECT

public:
    // Exclusive: over a button, the group's other buttons become normal first.
    explicit HoverGroup(QObject* parent, bool exclusive = true);

    // alsoOver: pictures that highlight this button too (tile icon, link bullet).
    void addButton(LabelButton* button, const QList<QWidget*>& alsoOver = {});

    // A move over the surface itself (not over a child of it) resets the group.
    void addResetSurface(QWidget* surface);

    // Runs action on every move over the widget itself; for surfaces with their own rule.
    void onMouseMove(QWidget* widget, std::function<void()> action);

    const QList<LabelButton*>& buttons() const { return buttons_; }

    // The hover flag.
    bool isHovered() const { return hovered_; }
    void setHovered(bool on) { hovered_ = on; }

    // What a reset surface does: when the flag is set, all buttons normal and the flag
    // cleared; true if it was set.
    bool reset();

    // All buttons normal; the flag is left alone.
    void unhighlightAll();

    // The mouse moved over button (or its picture): highlight it, set the flag.
    void hover(LabelButton* button);

signals:
    // After hover() highlighted a button.
    void hovered(LabelButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target
    {
        QWidget* widget;
        LabelButton* button;          // highlighted by a move over widget, or
        std::function<void()> action; // run on a move over widget itself
    };

    void watch(QWidget* widget, LabelButton* button, std::function<void()> action);

    bool exclusive_;
    bool hovered_ = false;
    QList<LabelButton*> buttons_;
    QList<Target> targets_;
};
