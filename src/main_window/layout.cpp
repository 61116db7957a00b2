#include "main_window/layout.h"
#include "main_window/form1.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "platform/units.h"
#include "view/rich_text_box.h"

#include <QFrame>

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

namespace {

// The layout's view of the real window.
class WindowIo : public layout::Io {
public:
    explicit WindowIo(const Form1 &f) : f_(f) {}

    QWidget *widget(layout::Item item) const
    {
        using enum layout::Item;
        switch (item) {
        case Dir1Width: case Dir1Top: case Dir1Height: return f_.Dir1;
        case Drive1Height: return f_.Drive1;
        case Frame2Height: case Frame2Width: return f_.Frame2;
        case Frame1Height: case Frame1Top: return f_.Frame1;
        case List1Top: case List1Height: return f_.List1;
        case ViewLeft: case ViewWidth: case ViewHeight: return f_.RichTextBox1;
        case Label2Width: case Label2Left: return f_.Label2;
        case VScroll1Width: case VScroll1Left: return f_.VScroll1;
        default: return f_.client();
        }
    }

    float get(layout::Item item) const override
    {
        using enum layout::Item;
        QWidget *w = widget(item);
        switch (item) {
        case ScaleWidth: return f_.ScaleWidth();
        case ScaleHeight: return f_.ScaleHeight();
        case Dir1Top: case Frame1Top: case List1Top: return platform::topTwips(w);
        case ViewLeft: case Label2Left: case VScroll1Left: return platform::leftTwips(w);
        case Dir1Height: case Drive1Height: case Frame2Height: case Frame1Height: case List1Height: case ViewHeight:
            return platform::heightTwips(w);
        default: return platform::widthTwips(w);
        }
    }

    void set(layout::Item item, float v) override
    {
        using enum layout::Item;
        QWidget *w = widget(item);
        switch (item) {
        case Frame1Top: case List1Top: platform::setTopTwips(w, v); break;
        case Label2Left: case VScroll1Left: platform::setLeftTwips(w, v); break;
        case Dir1Height: case List1Height: case ViewHeight: platform::setHeightTwips(w, v); break;
        default: platform::setWidthTwips(w, v); break;
        }
    }

private:
    const Form1 &f_;
};

} // namespace

void Form1::Form_Resize()
{
    WindowIo io(*this);
    layout::apply(io);
}
