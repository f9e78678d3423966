/*
 * Drives the highlight of a set of buttons from mouse moves. Each watched widget gets this object
 * as event filter and an entry in the target list, which leads either to a button or to an action.
 * eventFilter() looks the widget up there and calls hover() or the action. The hover flag lets
 * reset() do nothing while no button has been hovered since the last one.
 */
#include "widgets/HoverGroup.h"

#include "widgets/LabelButton.h"

#include <QMouseEvent>
#include <QWidget>

HoverGroup::HoverGroup(QObject* parent, bool exclusive) : QObject(parent), exclusive_(exclusive) {}

void HoverGroup::addButton(LabelButton* button, const QList<QWidget*>& alsoOver)
{
    buttons_.append(button);
    watch(button, button, {});
    for (QWidget* picture : alsoOver) {
        // A move over the picture must not go on to the surface below and reset it again.
        picture->setAttribute(Qt::WA_NoMousePropagation);
        watch(picture, button, {});
    }
}

void HoverGroup::addResetSurface(QWidget* surface)
{
    watch(surface, nullptr, [this] { reset(); });
}

void HoverGroup::onMouseMove(QWidget* widget, std::function<void()> action)
{
    watch(widget, nullptr, std::move(action));
}

bool HoverGroup::reset()
{
    // The test is on the flag, not on the buttons: a button highlighted without the flag stays as
    // it is.
    if (!hovered_) {
        return false;
    }
    unhighlightAll();
    hovered_ = false;
    return true;
}

void HoverGroup::unhighlightAll()
{
    for (LabelButton* button : std::as_const(buttons_)) {
        button->setHighlighted(false);
    }
}

void HoverGroup::hover(LabelButton* button)
{
    if (exclusive_) {
        for (LabelButton* other : std::as_const(buttons_)) {
            if (other != button) {
                other->setHighlighted(false);
            }
        }
    }
    button->setHighlighted(true);
    hovered_ = true;
    // Sent on every move over the button, not just on the first.
    emit hovered(button);
}

void HoverGroup::watch(QWidget* widget, LabelButton* button, std::function<void()> action)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    // A widget may have several entries. Qt keeps one filter per object, and eventFilter() runs
    // through all entries that match.
    targets_.append({widget, button, std::move(action)});
}

bool HoverGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseMove) {
        return false;
    }
    for (const Target& target : std::as_const(targets_)) {
        if (target.widget != watched) {
            continue;
        }
        if (target.button) {
            hover(target.button);
        } else {
            // A move that a child ignored reaches its parent too; only the surface's own counts.
            const auto* move = static_cast<QMouseEvent*>(event);
            if (!target.widget->childAt(move->position().toPoint())) {
                target.action();
            }
        }
    }
    // Returning false lets the widget handle the move itself as well.
    return false;
}
