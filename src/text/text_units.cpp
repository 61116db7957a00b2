#include "text/text_units.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace text {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Between the two halves of a surrogate pair.
bool splitsPair(const QString &text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate();
}

// Where the units start, then the end of the text: 0 = b[0] < b[1] < ... < b[n] = size.
QList<qsizetype> unitBounds(const QString &text, TextUnit unit)
{
    const qsizetype size = text.size();
    QList<qsizetype> bounds{0};
    if (unit == TextUnit::Line) {
        for (qsizetype i = 0; i < size; ++i) {
            if (!isLineBreak(text.at(i)))
                continue;
            if (text.at(i) == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                ++i; // CR LF is one break
            bounds.append(i + 1);
        }
        if (bounds.last() != size)
            bounds.append(size);
        return bounds;
    }
    const QTextBoundaryFinder::BoundaryType type = unit == TextUnit::Character ? QTextBoundaryFinder::Grapheme
        : unit == TextUnit::Word                                               ? QTextBoundaryFinder::Word
                                                                               : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, text);
    // Words are the words and what lies between them: a boundary counts where a word starts or
    // ends (a run of blanks is one unit, as Qt's text widgets have it).
    const auto counts = [&] {
        return unit != TextUnit::Word
            || (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
    };
    // Each step must move on and stay inside the text; toNextBoundary() is never called at the
    // end, where it answers -1 for ever. Qt 6.4 may put a character boundary inside a surrogate
    // pair that a Devanagari or Thai letter follows (U+1F600 U+0915): no unit ends there.
    while (bounds.last() < size) {
        const qsizetype next = finder.toNextBoundary();
        if (next <= bounds.last() || next >= size)
            break;
        if (counts() && !splitsPair(text, next))
            bounds.append(next);
    }
    if (bounds.last() != size)
        bounds.append(size);
    return bounds;
}

// The index of the unit holding `offset` (units.size() - 1 means past the last one), or -1.
qsizetype unitIndex(const QList<qsizetype> &bounds, qsizetype offset, TextUnit unit)
{
    const qsizetype units = bounds.size() - 1;
    const qsizetype size = bounds.last();
    if (size == 0 || offset < 0 || offset > size)
        return -1;
    if (offset == size)
        return unit == TextUnit::Character ? units : units - 1;
    qsizetype i = units - 1;
    while (bounds.at(i) > offset)
        --i;
    return i;
}

TextSpan unitOf(const QList<qsizetype> &bounds, qsizetype index)
{
    if (index < 0 || index >= bounds.size() - 1)
        return {};
    return {bounds.at(index), bounds.at(index + 1)};
}

} // namespace

TextSpan unitAt(const QString &text, qsizetype offset, TextUnit unit)
{
    const QList<qsizetype> bounds = unitBounds(text, unit);
    const qsizetype i = unitIndex(bounds, offset, unit);
    return i < 0 ? TextSpan() : unitOf(bounds, i);
}

TextSpan unitBefore(const QString &text, qsizetype offset, TextUnit unit)
{
    const QList<qsizetype> bounds = unitBounds(text, unit);
    const qsizetype i = unitIndex(bounds, offset, unit);
    return i <= 0 ? TextSpan() : unitOf(bounds, i - 1);
}

TextSpan unitAfter(const QString &text, qsizetype offset, TextUnit unit)
{
    const QList<qsizetype> bounds = unitBounds(text, unit);
    const qsizetype i = unitIndex(bounds, offset, unit);
    return i < 0 ? TextSpan() : unitOf(bounds, i + 1);
}

} // namespace text
