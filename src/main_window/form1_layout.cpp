// The window layout: the pure steps in layout.cpp, applied to the real controls.
#include "main_window/form1.h"
#include "main_window/layout.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "inherited/units.h"
#include "view/rich_text_box.h"

#include <QFrame>

namespace {

// The layout's view of the real window.
class WindowIo : public layout::Io {
public:
    explicit WindowIo(const Form1 &f) : f_(f) {}

    // Maps each layout item to the control it reads or moves; any item not named here, such as
    // ScaleWidth and ScaleHeight, falls back to the client area.
    QWidget *widget(layout::Item item) const
    {
        using enum layout::Item;
        switch (item) {
        case Dir1Width:
        case Dir1Top:
        case Dir1Height: return f_.Dir1;
        case Drive1Height: return f_.Drive1;
        case Frame2Height:
        case Frame2Width: return f_.Frame2;
        case Frame1Height:
        case Frame1Top: return f_.Frame1;
        case List1Top:
        case List1Height: return f_.List1;
        case ViewLeft:
        case ViewWidth:
        case ViewHeight: return f_.RichTextBox1;
        case Label2Width:
        case Label2Left: return f_.Label2;
        case VScroll1Width:
        case VScroll1Left: return f_.VScroll1;
        default: return f_.client();
        }
    }

    float get(layout::Item item) const override
    {
        using enum layout::Item;
        QWidget *w = widget(item);
        // The scale sizes come from the form itself; tops, lefts and heights are read by name in
        // twips, and every other item is read as a width.
        switch (item) {
        case ScaleWidth: return f_.ScaleWidth();
        case ScaleHeight: return f_.ScaleHeight();
        case Dir1Top:
        case Frame1Top:
        case List1Top: return inherited::topTwips(w);
        case ViewLeft:
        case Label2Left:
        case VScroll1Left: return inherited::leftTwips(w);
        case Dir1Height:
        case Drive1Height:
        case Frame2Height:
        case Frame1Height:
        case List1Height:
        case ViewHeight: return inherited::heightTwips(w);
        default: return inherited::widthTwips(w);
        }
    }

    bool set(layout::Item item, float v) override
    {
        using enum layout::Item;
        QWidget *w = widget(item);
        // Items that move a control are checked as places, the rest as sizes.
        const bool place = item == Frame1Top || item == List1Top || item == Label2Left || item == VScroll1Left;
        // A refused value returns false before anything is touched, so the control keeps its old
        // geometry.
        if (!(place ? inherited::acceptsPlace(v) : inherited::acceptsSize(v)))
            return false;
        switch (item) {
        case Frame1Top:
        case List1Top: inherited::setTopTwips(w, v); break;
        case Label2Left:
        case VScroll1Left: inherited::setLeftTwips(w, v); break;
        case Dir1Height:
        case List1Height:
        case ViewHeight: inherited::setHeightTwips(w, v); break;
        // Any item without its own case, Frame2Width and Label2Width among them, is written as a
        // width.
        default: inherited::setWidthTwips(w, v); break;
        }
        return true;
    }

private:
    const Form1 &f_;
};

} // namespace

void Form1::Form_Resize()
{
    // The io lives only for this call, so its reference to the form never outlives the form.
    WindowIo io(*this);
    layout::apply(io);
}
