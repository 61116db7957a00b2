#pragma once

// The window layout, step by step. Every value is read from the controls when it is used,
// so that a size a control rounded is followed by the later steps; a refused value (a
// negative size) ends the layout there.
namespace layout {

enum class Item {
    ScaleWidth,
    ScaleHeight,
    Dir1Width,
    Dir1Top,
    Dir1Height,
    Drive1Height,
    Frame2Height,
    Frame2Width,
    Frame1Height,
    Frame1Top,
    List1Top,
    List1Height,
    ViewLeft,
    ViewWidth,
    ViewHeight,
    Label2Width,
    Label2Left,
    VScroll1Width,
    VScroll1Left,
};

class Io {
public:
    virtual ~Io() = default;
    virtual float get(Item item) const = 0;
    // False, and nothing changed, when the control refuses the value (a negative size, a
    // place that is not a number).
    virtual bool set(Item item, float value) = 0;
};

// Applies the nine steps; returns how many were applied before the first refusal.
int apply(Io &io);

} // namespace layout
