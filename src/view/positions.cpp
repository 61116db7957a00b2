/*
 * Answers each question about positions and lines with messages to Scintilla. A conversion takes a
 * line's start in UTF-16 units from Scintilla's per-line index, which keepIndex() must have had it
 * keep, and the line's start in bytes from its line table. It then counts only inside that line,
 * reading UTF-8 lead bytes in unitsBetween() or in byteFromChar()'s walk. Run caches the line it
 * last converted in, and falls back on Positions::byteFromChar for lines that have multibyte
 * characters.
 */
#include "view/positions.h"

#include <Qsci/qsciscintillabase.h>

namespace view {

namespace {

using Sci = QsciScintillaBase;

constexpr long Utf16Index = Sci::SC_LINECHARACTERINDEX_UTF16;

// The UTF-16 units of the view's bytes [from, to) within one line, counted here:
// SCI_COUNTCODEUNITS takes each byte of a noncharacter (U+FFFF, U+FDD0 ...) for a unit of its own.
long unitsBetween(const Sci *sci, long from, long to)
{
    if (to <= from)
        return 0;
    const auto *p =
        reinterpret_cast<const unsigned char *>(sci->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, to - from));
    long units = 0;
    for (long at = 0; at < to - from;) {
        const unsigned char lead = p[at];
        // The lead byte gives the sequence's length, and a four-byte sequence is a character
        // beyond U+FFFF, which takes two UTF-16 units. For example, "aé😀" is 1 + 2 + 4 = 7 bytes
        // and 1 + 1 + 2 = 4 units.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

} // namespace

void Positions::keepIndex() const
{
    sci_->SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Utf16Index);
}

qint32 Positions::charCount() const
{
    // The result is the last line's start in units plus the units of its bytes up to the end of
    // the text.
    const long last = sci_->SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
    const long lastStart = sci_->SendScintilla(Sci::SCI_POSITIONFROMLINE, last);
    return qint32(sci_->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, last, Utf16Index)
                  + unitsBetween(sci_, lastStart, long(sci_->SendScintilla(Sci::SCI_GETLENGTH))));
}

qsizetype Positions::byteCount() const
{
    return sci_->SendScintilla(Sci::SCI_GETLENGTH);
}

qint32 Positions::lineCount() const
{
    return qint32(sci_->SendScintilla(Sci::SCI_GETLINECOUNT));
}

qsizetype Positions::byteFromChar(qint32 pos) const
{
    // The position is clamped first, so the index is only asked about positions inside the text.
    pos = qBound(0, pos, charCount());
    const long line = sci_->SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, long(pos), Utf16Index);
    const long lineChar = sci_->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, Utf16Index);
    const long lineByte = sci_->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    if (pos == lineChar)
        return lineByte;
    // Walked within the line's own bytes: Scintilla's relative move, asked for a position
    // inside a surrogate pair, walks to the end of the text before it gives up.
    // The line's end, its CR LF included: a position may stand between the two.
    const long lineEnd = line + 1 < sci_->SendScintilla(Sci::SCI_GETLINECOUNT)
        ? sci_->SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1)
        : sci_->SendScintilla(Sci::SCI_GETLENGTH);
    const auto *p = reinterpret_cast<const unsigned char *>(
        sci_->SendScintilla(Sci::SCI_GETRANGEPOINTER, lineByte, lineEnd - lineByte));
    // For the line "😀b", units 1 meets a width of 2 and stops at byte 0, the character's start.
    // Units 2 passes the character's 4 bytes and returns lineByte + 4.
    long units = pos - lineChar;
    long at = 0;
    while (units > 0 && lineByte + at < lineEnd) {
        const unsigned char lead = p[at];
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int width = length == 4 ? 2 : 1; // UTF-16 code units
        if (width > units)
            break; // inside a pair: the character's start
        units -= width;
        at += length;
    }
    return lineByte + at;
}

qint32 Positions::charFromByte(qsizetype byte) const
{
    const long line = sci_->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(byte));
    const long lineByte = sci_->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    return qint32(sci_->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, Utf16Index)
                  + unitsBetween(sci_, lineByte, long(byte)));
}

qint32 Positions::lineFromChar(qint32 pos) const
{
    return lineOfChar(qBound(0, pos, charCount()));
}

qint32 Positions::lineOfChar(qint32 pos) const
{
    return qint32(sci_->SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, long(pos), Utf16Index));
}

qint32 Positions::lineFromByte(qsizetype byte) const
{
    return qint32(sci_->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(byte)));
}

qint32 Positions::lineStartChar(qint32 line) const
{
    return qint32(sci_->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, long(line), Utf16Index));
}

qsizetype Positions::lineStartByte(qint32 line) const
{
    return sci_->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line));
}

qsizetype Positions::lineEndByte(qint32 line) const
{
    return sci_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, long(line));
}

qint32 Positions::lineLength(qint32 line) const
{
    // The length runs from the line's start to its end before the line break, so CR LF is not
    // counted.
    return qint32(unitsBetween(sci_, long(lineStartByte(line)), long(lineEndByte(line))));
}

// The character count, line count and byte count are read once, which is why the text must not
// change while a Run is in use.
Positions::Run::Run(const Positions &positions)
    : positions_(positions), total_(positions.charCount()), lines_(positions.lineCount()), bytes_(positions.byteCount())
{
}

qsizetype Positions::Run::byteFromChar(qint32 pos)
{
    // The cached line is worked out again only on the first call or when pos falls outside
    // [lineChar_, nextChar_).
    if (line_ < 0 || pos < lineChar_ || pos >= nextChar_) {
        line_ = positions_.lineOfChar(pos);
        lineChar_ = positions_.lineStartChar(line_);
        lineByte_ = positions_.lineStartByte(line_);
        const bool last = line_ + 1 >= lines_;
        // On the last line nextChar_ is one past the total, so the end of the text, pos == total_,
        // still counts as inside the line. qint64 keeps total_ + 1 from overflowing.
        nextChar_ = last ? qint64(total_) + 1 : positions_.lineStartChar(line_ + 1);
        const qsizetype nextByte = last ? bytes_ : positions_.lineStartByte(line_ + 1);
        // Equal spans of bytes and units mean every character in the line is one byte. For a line
        // at char 100 and byte 130, with the next line at char 150 and byte 180, both spans are
        // 50, so pos 120 maps to byte 150.
        oneByteChars_ = nextByte - lineByte_ == (last ? qint64(total_) : nextChar_) - lineChar_;
    }
    if (oneByteChars_ || pos == lineChar_)
        return lineByte_ + (pos - lineChar_);
    return positions_.byteFromChar(pos);
}

} // namespace view
