// The text units a screen reader reads by (characters, words, sentences, lines), over any UTF-16
// text, lone surrogates included, at every offset, a little beyond both ends too.
//
// Input: the text as UTF-16, two bytes a code unit, lowest first; past 64 units it is cut, as
// every question walks the whole text.
#include "fuzz_support.h"
#include "text/text_units.h"

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Inside the text and not empty.
void checkSpan(const QString &text, const text::TextSpan &span)
{
    if (!span.isValid()) {
        FUZZ_CHECK_EQ(qint64(span.start), qint64(-1));
        return;
    }
    FUZZ_CHECK(span.start >= 0 && span.start < span.end && span.end <= text.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz::startQt((*argv)[0], false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::utf16(data, qMin<size_t>(size, 128));
    const qsizetype n = text.size();
    using text::TextUnit;
    for (const TextUnit unit : {TextUnit::Character, TextUnit::Word, TextUnit::Sentence, TextUnit::Line}) {
        for (qsizetype offset = -2; offset <= n + 2; ++offset) {
            const text::TextSpan at = text::unitAt(text, offset, unit);
            const text::TextSpan before = text::unitBefore(text, offset, unit);
            const text::TextSpan after = text::unitAfter(text, offset, unit);
            checkSpan(text, at);
            checkSpan(text, before);
            checkSpan(text, after);
            if (n == 0 || offset < 0 || offset > n) {
                FUZZ_CHECK(!at.isValid() && !before.isValid() && !after.isValid());
                continue;
            }
            if (offset == n && unit == TextUnit::Character) {
                // No character at the end: the one before it is the last.
                FUZZ_CHECK(!at.isValid() && !after.isValid());
                FUZZ_CHECK(before.isValid() && before.end == n);
                continue;
            }
            // The unit holding the offset (the last one, at the end), and its neighbours touching it.
            FUZZ_CHECK(at.isValid());
            FUZZ_CHECK(at.start <= offset && (offset < at.end || (offset == n && at.end == n)));
            FUZZ_CHECK(before.isValid() == (at.start > 0));
            if (before.isValid())
                FUZZ_CHECK_EQ(qint64(before.end), qint64(at.start));
            FUZZ_CHECK(after.isValid() == (at.end < n));
            if (after.isValid())
                FUZZ_CHECK_EQ(qint64(after.start), qint64(at.end));

            // No unit splits a surrogate pair.
            for (const qsizetype edge : {at.start, at.end})
                FUZZ_CHECK(edge == 0 || edge == n || !text.at(edge - 1).isHighSurrogate()
                           || !text.at(edge).isLowSurrogate());
            if (unit == TextUnit::Line) {
                // A line's break is its end, and nothing inside it breaks.
                for (qsizetype i = at.start; i < at.end; ++i)
                    if (isLineBreak(text.at(i)))
                        FUZZ_CHECK(i == at.end - 1 || (i == at.end - 2 && text.mid(i, 2) == QStringLiteral("\r\n")));
            }
        }
    }
    return 0;
}
