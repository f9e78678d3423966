#pragma once

#include <QAccessibleWidget>

class QScrollBar;

// What assistive technology is told of a scroll bar used as a spin that holds minus its number
// (so that its up arrow counts up): a spin box with the number itself as its value.
class AccessibleReversedSpin : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleReversedSpin(QScrollBar* bar);

    // Tells assistive technology of bar so, for as long as it lives.
    static void Install(QScrollBar* bar);

    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    QScrollBar* bar() const;
};
