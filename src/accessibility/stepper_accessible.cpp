/*
 * Answers assistive tools for the hit stepper with numbers taken from the stepper, not from the
 * scroll bar's position. currentValue is the current hit, the range runs from minimumValue to
 * hitCount, and text(Value) gives the same hit as a string. interface_cast hands out the value
 * interface, which is how tools reach these methods.
 */
#include "accessibility/stepper_accessible.h"
#include "inherited/controls.h"

namespace accessibility {

StepperAccessible::StepperAccessible(inherited::HitStepper *stepper)
    : QAccessibleWidget(stepper, QAccessible::ScrollBar)
{
}

inherited::HitStepper *StepperAccessible::stepper() const
{
    return static_cast<inherited::HitStepper *>(widget());
}

void *StepperAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString StepperAccessible::text(QAccessible::Text t) const
{
    // With no current hit (0), the value text is empty rather than "0".
    if (t == QAccessible::Value)
        return stepper()->currentHit() > 0 ? QString::number(stepper()->currentHit()) : QString();
    return QAccessibleWidget::text(t);
}

QVariant StepperAccessible::currentValue() const
{
    return stepper()->currentHit();
}

void StepperAccessible::setCurrentValue(const QVariant &)
{
    // A hit is reached by stepping, as with the arrows; no value is set from outside.
}

QVariant StepperAccessible::maximumValue() const
{
    return stepper()->hitCount();
}

QVariant StepperAccessible::minimumValue() const
{
    // With no hits the range is 0 to 0; with five hits it is 1 to 5.
    return stepper()->hitCount() > 0 ? 1 : 0;
}

QVariant StepperAccessible::minimumStepSize() const
{
    return 1;
}

} // namespace accessibility
