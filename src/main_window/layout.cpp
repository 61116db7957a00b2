/*
 * Lays out the window's controls through an Io that reads and sets each item. The steps are
 * chained with &&, so a refusal skips all later steps and the count shows how far the layout got.
 */
#include "main_window/layout.h"

namespace layout {

int apply(Io &io)
{
    using enum Item;
    int done = 0;
    // Each step reads what the earlier ones left; the first value a control refuses ends the
    // layout there.
    auto step = [&](Item item, float value) {
        if (!io.set(item, value))
            return false;
        ++done;
        return true;
    };
    // Dir1 takes 70% of the height left after the drive list and Frame2: with ScaleHeight 5000,
    // Drive1Height 300 and Frame2Height 700 it is 4000 / 100 * 70 = 2800.
    step(ViewWidth, io.get(ScaleWidth) - io.get(Dir1Width)) && step(Frame2Width, io.get(ScaleWidth))
        && step(Dir1Height, (io.get(ScaleHeight) - io.get(Drive1Height) - io.get(Frame2Height)) / 100 * 70)
        && step(Frame1Top, io.get(Dir1Height) + io.get(Dir1Top))
        && step(List1Top, io.get(Frame1Height) + io.get(Frame1Top))
        && step(List1Height,
                io.get(ScaleHeight) - io.get(Drive1Height) - io.get(Dir1Height) - io.get(Frame1Height)
                    - io.get(Frame2Height))
        && step(ViewHeight, io.get(Dir1Height) + io.get(Frame1Height) + io.get(List1Height))
        && step(Label2Left, (io.get(ViewWidth) - io.get(Label2Width)) / 2 + io.get(ViewLeft))
        && step(VScroll1Left, io.get(ScaleWidth) - io.get(VScroll1Width) - 10);
    return done;
}

} // namespace layout
