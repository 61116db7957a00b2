#pragma once

class QKeyEvent;

namespace inherited {

// The key code the original control reported for a Qt key (the Menu key is 93) (F1 = 112, Enter = 13, A = 65).
int keyCodeOf(const QKeyEvent *e);
// The character code of a key press, or 0 when the key makes no character (Ctrl+C = 3).
int charCodeOf(const QKeyEvent *e);

} // namespace inherited
