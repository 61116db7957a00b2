#pragma once
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace inherited {
class HitStepper;
}

namespace accessibility {

// The hit stepper as assistive tools see it: a scroll bar whose value is the current hit, from 1
// to the number of hits, not the bar's own position, which is always the middle again by the time
// anybody reads it.
class StepperAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit StepperAccessible(inherited::HitStepper *stepper);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    inherited::HitStepper *stepper() const;
};

} // namespace accessibility
