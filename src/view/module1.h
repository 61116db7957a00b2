#pragma once
#include <QString>
#include <variant>

namespace view {
class RichTextBox;
}

namespace Module1 {

// One item about the caret line of `box`: 1 last visible row, 2 first visible line, 3 caret
// line, 4 caret position, 5 line start, 6 line length, 7 line count (integers), 8 line text.
// Any other code gives the text "This should not happen!! Try Again!!".
using LineInfo = std::variant<qint32, QString>;
LineInfo GetLineInfo(view::RichTextBox &box, qint32 code);

// Lines that fit in the view, capped at its line count, less one.
qint32 GetLastVisibleRow(view::RichTextBox &box);

} // namespace Module1
