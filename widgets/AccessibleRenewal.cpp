#include "widgets/AccessibleRenewal.h"

#include <QAccessible>
#include <QWidget>

void PresentAsNewObject(QWidget* widget)
{
    if (!QAccessible::isActive()) {
        return;
    }
    // The next query makes a new interface, with a new identity on the accessibility bus.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    }
}
