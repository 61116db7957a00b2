// The units a screen reader reads a text by: characters, words, sentences, lines; at the start,
// inside, at the end and past the end of the text.
#include "text/text_units.h"
#include "test_support.h"

using text::TextSpan;
using text::TextUnit;

// Registering the enum lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(text::TextUnit)

class TestTextUnits : public QObject {
    Q_OBJECT
private slots:
    void units_data();
    void units();
    void unitsCoverTheText_data();
    void unitsCoverTheText();
};

// In "caffè latte" the è is one code unit, so the text is 11 long. Its words are "caffè" [0,5),
// the blank [5,6) and "latte" [6,11).
void TestTextUnits::units_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextUnit>("unit");
    QTest::addColumn<QString>("which"); // at, before or after
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("start"); // -1: none
    QTest::addColumn<int>("end");

    const QString caffe = QString::fromUtf8("caffè latte");
    // Ctrl+Right to the end: the screen reader asks for the word at the end (Qt 6.4's own
    // interface never returns there).
    QTest::newRow("word at the end") << caffe << TextUnit::Word << "at" << 11 << 6 << 11;
    QTest::newRow("word at the start") << caffe << TextUnit::Word << "at" << 0 << 0 << 5;
    // The blank between two words is a unit of its own, not part of either word.
    QTest::newRow("blank between words") << caffe << TextUnit::Word << "at" << 5 << 5 << 6;
    // The word at 11 is [6,11), so the one before it is the blank [5,6).
    QTest::newRow("word before the end") << caffe << TextUnit::Word << "before" << 11 << 5 << 6;
    QTest::newRow("word after the start") << caffe << TextUnit::Word << "after" << 0 << 5 << 6;
    QTest::newRow("no word after the end") << caffe << TextUnit::Word << "after" << 11 << -1 << -1;
    QTest::newRow("no word before the start") << caffe << TextUnit::Word << "before" << 0 << -1 << -1;
    // At the end of the text, Word and Line give the last unit, whereas Character gives none.
    QTest::newRow("one-letter word at its end") << "a" << TextUnit::Word << "at" << 1 << 0 << 1;
    // Trailing blanks form the last word of "uno  ", [3,5), so the end of the text still has a
    // word.
    QTest::newRow("trailing blanks are the last word") << "uno  " << TextUnit::Word << "at" << 5 << 3 << 5;
    // The comma and the blank after it form one unit, [5,7).
    QTest::newRow("punctuation and blank between words")
        << QString::fromUtf8("caffè, latte.") << TextUnit::Word << "at" << 5 << 5 << 7;
    // Offsets beyond the text, in either direction, give no unit at all.
    QTest::newRow("word past the end") << "ab" << TextUnit::Word << "at" << 3 << -1 << -1;
    QTest::newRow("word before the text") << "ab" << TextUnit::Word << "at" << -1 << -1 << -1;
    // An empty text has no unit even at offset 0.
    QTest::newRow("empty text, word") << "" << TextUnit::Word << "at" << 0 << -1 << -1;
    QTest::newRow("empty text, line") << "" << TextUnit::Line << "at" << 0 << -1 << -1;

    QTest::newRow("no character at the end") << caffe << TextUnit::Character << "at" << 11 << -1 << -1;
    QTest::newRow("character before the end") << caffe << TextUnit::Character << "before" << 11 << 10 << 11;
    QTest::newRow("accent") << caffe << TextUnit::Character << "at" << 4 << 4 << 5;
    // The text is c0 a1 f2 f3 e4, combining grave 5, then ! 6. The unit after offset 3 is e with
    // its accent, [4,6).
    QTest::newRow("combining accent is one character")
        << QString::fromUtf8("caffe\xcc\x80!") << TextUnit::Character << "after" << 3 << 4 << 6;
    // Offset 2 is the low half of U+1F600, and it gives the whole pair [1,3).
    QTest::newRow("character outside the BMP")
        << QString::fromUtf8("a\U0001F600b") << TextUnit::Character << "at" << 2 << 1 << 3;
    // Qt's own character boundaries fall inside these pairs.
    QTest::newRow("pair before a Devanagari letter")
        << QString::fromUtf8("\U0001F600\u0915") << TextUnit::Character << "at" << 0 << 0 << 2;
    QTest::newRow("pair before a Devanagari letter, private use")
        << QString::fromUtf8("\U0010FFDF\u0909") << TextUnit::Character << "after" << 0 << 2 << 3;

    // A sentence keeps the blank after its full stop: "Uno. " is [0,5) and "Due." is [5,9).
    QTest::newRow("sentence at the end") << "Uno. Due." << TextUnit::Sentence << "at" << 9 << 5 << 9;
    QTest::newRow("sentence after the first") << "Uno. Due." << TextUnit::Sentence << "after" << 0 << 5 << 9;
    QTest::newRow("sentence before the end") << "Uno. Due." << TextUnit::Sentence << "before" << 9 << 0 << 5;

    // A line includes its CR LF, so "uno\r\n" is [0,5) and offset 2 falls inside it.
    QTest::newRow("line with its break") << "uno\r\ndue" << TextUnit::Line << "at" << 2 << 0 << 5;
    QTest::newRow("last line at the end") << "uno\r\ndue" << TextUnit::Line << "at" << 8 << 5 << 8;
    QTest::newRow("line before the last") << "uno\r\ndue" << TextUnit::Line << "before" << 8 << 0 << 5;
    QTest::newRow("one line is the whole text") << caffe << TextUnit::Line << "at" << 11 << 0 << 11;
}

// Any value of which other than "at" or "before" asks for the unit after.
void TestTextUnits::units()
{
    QFETCH(QString, text);
    QFETCH(TextUnit, unit);
    QFETCH(QString, which);
    QFETCH(int, offset);
    QFETCH(int, start);
    QFETCH(int, end);
    const TextSpan span = which == QLatin1String("at") ? text::unitAt(text, offset, unit)
        : which == QLatin1String("before")             ? text::unitBefore(text, offset, unit)
                                                       : text::unitAfter(text, offset, unit);
    QCOMPARE(span.start, qsizetype(start));
    // Whenever no unit is expected, the end must be -1 too, whatever the row gives.
    QCOMPARE(span.end, qsizetype(start < 0 ? -1 : end));
}

// All rows are non-empty, so a unit always starts at 0. They include leading and trailing blanks,
// an empty line and text of punctuation alone.
void TestTextUnits::unitsCoverTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one word") << "caff";
    QTest::newRow("punctuation and accents") << QString::fromUtf8("Perché? Caffè, sì: «latte»!");
    QTest::newRow("trailing blanks") << "uno due   ";
    QTest::newRow("leading blanks") << "   uno";
    QTest::newRow("lines") << "1 - a.txt\r\n2 - b.txt\r\n\r\n";
    QTest::newRow("only punctuation") << ".,;";
}

// From the start, each unit after the one before tiles the text, and the unit at any offset
// inside a unit is that unit: the three questions agree for every unit type.
void TestTextUnits::unitsCoverTheText()
{
    QFETCH(QString, text);
    for (const TextUnit unit : {TextUnit::Character, TextUnit::Word, TextUnit::Sentence, TextUnit::Line}) {
        // Even "   uno" must have a unit at offset 0, so blanks at the start belong to a unit.
        TextSpan span = text::unitAt(text, 0, unit);
        QCOMPARE(span.start, 0);
        while (span.isValid()) {
            QVERIFY(span.end > span.start);
            // Every offset inside a unit, not only its start, must report that same unit.
            for (qsizetype o = span.start; o < span.end; ++o) {
                const TextSpan at = text::unitAt(text, o, unit);
                QCOMPARE(at.start, span.start);
                QCOMPARE(at.end, span.end);
            }
            // The next unit is asked for from the current unit's start, not its end, so unitAfter
            // must step over the whole unit the offset is in.
            const TextSpan next = text::unitAfter(text, span.start, unit);
            // When there is no next unit, the last one must reach the end of the text, leaving no
            // uncovered tail.
            if (!next.isValid()) {
                QCOMPARE(span.end, text.size());
                break;
            }
            // Each unit starts where the one before it ends, so the units neither overlap nor
            // leave gaps.
            QCOMPARE(next.start, span.end);
            // Stepping back from the next unit's start must land on the same unit that led to it.
            const TextSpan back = text::unitBefore(text, next.start, unit);
            QCOMPARE(back.start, span.start);
            span = next;
        }
    }
}

DVF_TEST_CLASS(TestTextUnits);
#include "tst_text_units.moc"
