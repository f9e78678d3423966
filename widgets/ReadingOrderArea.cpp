/*
 * Keeps a list of child widgets and answers assistive technology's questions about children from
 * it, not from Qt's own child list. Each question filters the list afresh, so indexes count the
 * shown children at that moment. With A, B and C listed and B hidden, there are two children and
 * index 1 is C.
 */
#include "widgets/ReadingOrderArea.h"

ReadingOrderArea::ReadingOrderArea(QWidget* parent) : QWidget(parent) {}

void ReadingOrderArea::setReadingOrder(const QList<QWidget*>& children)
{
    order_.clear();
    for (QWidget* child : children) {
        // Stored as a QPointer, which turns null when the child is deleted.
        order_ += child;
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
}

QList<QWidget*> ReadingOrderArea::readingOrder() const
{
    QList<QWidget*> shown;
    for (const QPointer<QWidget>& child : order_) {
        // isHidden() concerns the child itself: one that is merely waiting for its window to be
        // shown still counts.
        if (child && !child->isHidden()) {
            shown += child.data();
        }
    }
    return shown;
}

AccessibleReadingOrderArea::AccessibleReadingOrderArea(ReadingOrderArea* area)
    : QAccessibleWidget(area, QAccessible::Pane)
{
}

QAccessibleInterface* AccessibleReadingOrderArea::create(const QString& className, QObject* object)
{
    if (className == QLatin1String(ReadingOrderArea::staticMetaObject.className())) {
        if (auto* area = qobject_cast<ReadingOrderArea*>(object)) {
            return new AccessibleReadingOrderArea(area);
        }
    }
    return nullptr;
}

ReadingOrderArea* AccessibleReadingOrderArea::area() const
{
    return static_cast<ReadingOrderArea*>(widget());
}

int AccessibleReadingOrderArea::childCount() const
{
    return static_cast<int>(area()->readingOrder().size());
}

QAccessibleInterface* AccessibleReadingOrderArea::child(int index) const
{
    // One snapshot serves both the range check and the access, as a second call could return a
    // shorter list.
    const QList<QWidget*> children = area()->readingOrder();
    if (index < 0 || index >= children.size()) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int AccessibleReadingOrderArea::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child) {
        return -1;
    }
    // An interface without a widget casts to null, which readingOrder() never contains, so the
    // result is -1.
    return static_cast<int>(
        area()->readingOrder().indexOf(qobject_cast<QWidget*>(child->object())));
}
