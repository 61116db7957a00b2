#pragma once
#include <QString>

namespace text {

// The units an assistive technology reads a text by.
enum class TextUnit { Character, Word, Sentence, Line };

// A unit of text as [start, end); start -1 when there is none.
struct TextSpan {
    qsizetype start = -1;
    qsizetype end = -1;
    bool isValid() const { return start >= 0; }
};

// The unit holding `offset`, the one before it and the one after it. At the end of the text the
// last word, sentence or line is the one "at" it, but no character is; the character before the
// end is the last one. Offsets outside [0, size] and empty texts have no unit. Every call ends
// after at most one walk over the text: QTextBoundaryFinder is never asked to move on from the
// end, where Qt's own accessible text interface loops for ever.
TextSpan unitAt(const QString &text, qsizetype offset, TextUnit unit);
TextSpan unitBefore(const QString &text, qsizetype offset, TextUnit unit);
TextSpan unitAfter(const QString &text, qsizetype offset, TextUnit unit);

} // namespace text
