/*
 * Presents a scroll bar as a spin box by negating its value on every read and write: a bar at -15
 * in the range -60 to -1 is told as 15 between 1 and 60.
 */
#include "widgets/AccessibleReversedSpin.h"

#include <QScrollBar>

AccessibleReversedSpin::AccessibleReversedSpin(QScrollBar* bar)
    : QAccessibleWidget(bar, QAccessible::SpinBox)
{
}

void AccessibleReversedSpin::Install(QScrollBar* bar)
{
    // Qt's cache takes ownership and deletes the interface along with the bar.
    QAccessible::registerAccessibleInterface(new AccessibleReversedSpin(bar));
}

QScrollBar* AccessibleReversedSpin::bar() const
{
    return static_cast<QScrollBar*>(widget());
}

void* AccessibleReversedSpin::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QVariant AccessibleReversedSpin::currentValue() const
{
    return -bar()->value();
}

void AccessibleReversedSpin::setCurrentValue(const QVariant& value)
{
    bar()->setValue(-value.toInt());
}

QVariant AccessibleReversedSpin::maximumValue() const
{
    // Negation swaps the ends, so the maximum comes from the bar's minimum.
    return -bar()->minimum();
}

QVariant AccessibleReversedSpin::minimumValue() const
{
    return -bar()->maximum();
}

QVariant AccessibleReversedSpin::minimumStepSize() const
{
    return bar()->singleStep();
}
