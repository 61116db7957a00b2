#include "main_window/layout.h"

namespace layout {

int apply(Io &io)
{
    using enum Item;
    int done = 0;
    try {
        io.set(ViewWidth, io.get(ScaleWidth) - io.get(Dir1Width));
        ++done;
        io.set(Frame2Width, io.get(ScaleWidth));
        ++done;
        io.set(Dir1Height, (io.get(ScaleHeight) - io.get(Drive1Height) - io.get(Frame2Height)) / 100 * 70);
        ++done;
        io.set(Frame1Top, io.get(Dir1Height) + io.get(Dir1Top));
        ++done;
        io.set(List1Top, io.get(Frame1Height) + io.get(Frame1Top));
        ++done;
        io.set(List1Height, io.get(ScaleHeight) - io.get(Drive1Height) - io.get(Dir1Height) - io.get(Frame1Height)
                                - io.get(Frame2Height));
        ++done;
        io.set(ViewHeight, io.get(Dir1Height) + io.get(Frame1Height) + io.get(List1Height));
        ++done;
        io.set(Label2Left, (io.get(ViewWidth) - io.get(Label2Width)) / 2 + io.get(ViewLeft));
        ++done;
        io.set(VScroll1Left, io.get(ScaleWidth) - io.get(VScroll1Width) - 10);
        ++done;
    } catch (...) {
    }
    return done;
}

} // namespace layout
