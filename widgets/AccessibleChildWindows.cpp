/*
 * Supplies Qt's accessibility layer with its own interfaces for an MDI area and its subwindows.
 * The area offers at most one child, and childCount, child and indexOfChild rest on the same test,
 * so their answers agree.
 */
#include "widgets/AccessibleChildWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

AccessibleChildArea::AccessibleChildArea(QMdiArea* area)
    : QAccessibleWidget(area, QAccessible::Pane)
{
}

QMdiArea* AccessibleChildArea::area() const
{
    return static_cast<QMdiArea*>(widget());
}

int AccessibleChildArea::childCount() const
{
    // There may be no active window, and an active one that is hidden is not counted either.
    const QMdiSubWindow* active = area()->activeSubWindow();
    return active && active->isVisible() ? 1 : 0;
}

QAccessibleInterface* AccessibleChildArea::child(int index) const
{
    return index == 0 && childCount() == 1
               ? QAccessible::queryAccessibleInterface(area()->activeSubWindow())
               : nullptr;
}

int AccessibleChildArea::indexOfChild(const QAccessibleInterface* child) const
{
    return child && childCount() == 1 && child->object() == area()->activeSubWindow() ? 0 : -1;
}

QString AccessibleChildArea::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Name ? QString() : QAccessibleWidget::text(kind);
}

AccessibleChildFrame::AccessibleChildFrame(QWidget* frame)
    : QAccessibleWidget(frame, QAccessible::Pane)
{
}

QString AccessibleChildFrame::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Name ? QString() : QAccessibleWidget::text(kind);
}

QAccessible::State AccessibleChildFrame::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Cleared after the base class has filled the state in, so that the frame is not reported as
    // holding the focus.
    state.focusable = false;
    state.focused = false;
    return state;
}

QAccessibleInterface* CreateAccessibleChildWindows(const QString& className, QObject* object)
{
    // Qt asks again with the name of each base class, so a subclass is matched here too; nullptr
    // lets it go on looking.
    if (className == QLatin1String("QMdiArea")) {
        if (auto* area = qobject_cast<QMdiArea*>(object)) {
            return new AccessibleChildArea(area);
        }
    }
    if (className == QLatin1String("QMdiSubWindow")) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(object)) {
            return new AccessibleChildFrame(frame);
        }
    }
    return nullptr;
}
