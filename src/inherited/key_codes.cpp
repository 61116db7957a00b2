/*
 * Maps a Qt key press to the key code and character code the original control reported, reading
 * only the event's key, modifiers and text.
 */
#include "inherited/key_codes.h"

#include <QKeyEvent>

namespace inherited {

int keyCodeOf(const QKeyEvent *e)
{
    const int k = e->key();
    // Qt numbers F1 to F24 in a row, so F5 becomes 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return 13;
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    switch (k) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Menu: return 93;
    // Any other key keeps only the low 16 bits of Qt's code.
    default: return k & 0xFFFF;
    }
}

int charCodeOf(const QKeyEvent *e)
{
    const int k = e->key();
    if ((e->modifiers() & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z)
        return k - Qt::Key_A + 1;
    const QString t = e->text();
    return t.isEmpty() ? 0 : t.at(0).unicode();
}

} // namespace inherited
