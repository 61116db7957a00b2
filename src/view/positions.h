#pragma once
#include <QtGlobal>

class QsciScintillaBase;

namespace view {

// The program counts positions in characters: UTF-16 code units, as QString counts them, into
// the whole text, a line break being the two characters CR LF. Scintilla counts UTF-8 bytes.
// Every conversion between the two, and every question about lines asked in either count, is
// answered here and nowhere else. Each goes through Scintilla's per-line UTF-16 index and counts
// only within one line, so none costs more than a line's length at a million lines.
class Positions {
public:
    explicit Positions(const QsciScintillaBase *sci) : sci_(sci) {}

    // Has Scintilla keep the per-line UTF-16 index the conversions rely on; once per document.
    void keepIndex() const;

    qint32 charCount() const;
    qsizetype byteCount() const;
    qint32 lineCount() const;

    // A position past either end stands for that end; one inside a surrogate pair for the
    // character's start.
    qsizetype byteFromChar(qint32 pos) const;
    qint32 charFromByte(qsizetype byte) const;

    // Lines, counted from 0. A position past either end stands for that end.
    qint32 lineFromChar(qint32 pos) const;
    qint32 lineFromByte(qsizetype byte) const;
    // Where a line starts; the line must exist.
    qint32 lineStartChar(qint32 line) const;
    qsizetype lineStartByte(qint32 line) const;
    // Where a line ends, its line break excluded.
    qsizetype lineEndByte(qint32 line) const;
    qint32 lineLength(qint32 line) const;

    // Converts many positions, each at or after the one before, as a hit list has them. The
    // line last converted in is kept, because a hit usually ends on the line it starts on; in a
    // line whose characters are all one byte (most listings), bytes and characters differ by the
    // line's start alone. The text must not change while it is in use.
    class Run {
    public:
        explicit Run(const Positions &positions);
        qsizetype byteFromChar(qint32 pos);

    private:
        const Positions &positions_;
        const qint32 total_;
        const qint32 lines_;
        const qsizetype bytes_;
        qint32 line_ = -1;
        qint32 lineChar_ = 0;
        qint64 nextChar_ = 0; // past the end on the last line
        qsizetype lineByte_ = 0;
        bool oneByteChars_ = false;
    };

private:
    // lineFromChar() for a position known to be within the text.
    qint32 lineOfChar(qint32 pos) const;

    const QsciScintillaBase *sci_;
};

} // namespace view
