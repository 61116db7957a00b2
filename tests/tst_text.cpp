// The text of names: what a name's bytes are shown as; line ends and the common affix of two texts.
#include "text/affix.h"
#include "text/line_ends.h"
#include "text/shown_name.h"
#include "test_support.h"

#include <QRandomGenerator>

namespace {

// The cast lets a u8 literal, which C++20 types as char8_t, reach QByteArray's const char *
// constructor; that constructor reads up to the first null byte, so a row built this way cannot
// hold a null.
QByteArray u8(const char8_t *s)
{
    return QByteArray(reinterpret_cast<const char *>(s));
}

// A text with each "#" standing for U+FFFD.
QString R(const char16_t *text)
{
    // Every '#' becomes U+FFFD, so an expected text made with R can never hold a real '#'.
    return QString::fromUtf16(text).replace(u'#', QChar(0xFFFD));
}

} // namespace

// Checks text::shownName against a table of byte strings, then against many random ones.
class TestShownName : public QObject {
    Q_OBJECT
private slots:
    void shownName_data();
    void shownName();
    void shownNameOfAnyBytesIsOneLine();
};

// The rows fall into three groups. Valid UTF-8 comes back unchanged, including the neighbours of
// replaced ranges. Each control, line-breaking or direction-changing character becomes one U+FFFD.
// Malformed bytes become U+FFFD in the counts the rows fix.
void TestShownName::shownName_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain ASCII") << QByteArray("Report (final), v2.txt") << QStringLiteral("Report (final), v2.txt");
    QTest::newRow("accents") << u8(u8"città è già.txt") << QString::fromUtf8(u8"città è già.txt");
    QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x98\x80.png") << QString::fromUtf8(u8"😀.png");
    // A genuine U+FFFD in the bytes is shown as it is, so it cannot be told from a replacement.
    // The random test below depends on this.
    QTest::newRow("real U+FFFD") << QByteArray("a\xEF\xBF\xBD") << R(u"a#");
    QTest::newRow("no-break space kept") << QByteArray("a\xC2\xA0"
                                                       "b")
                                         << QString::fromUtf8(u8"a\u00A0b");
    // U+FDCF sits just below U+FDD0, U+202F just after U+202E, and U+2065 just before U+2066. Each
    // lies one step outside a replaced range and must be kept.
    QTest::newRow("U+FDCF kept") << QByteArray("\xEF\xB7\x8F") << QString(QChar(0xFDCF));
    QTest::newRow("U+202F kept") << QByteArray("\xE2\x80\xAF") << QString(QChar(0x202F));
    QTest::newRow("U+2065 kept") << QByteArray("\xE2\x81\xA5") << QString(QChar(0x2065));

    // A replaced character becomes exactly one U+FFFD and leaves its neighbours in place: "a\x01b"
    // shows as "a", U+FFFD, "b".
    QTest::newRow("U+0001") << QByteArray("a\x01"
                                          "b")
                            << R(u"a#b");
    QTest::newRow("TAB") << QByteArray("a\tb") << R(u"a#b");
    QTest::newRow("LF") << QByteArray("a\nb") << R(u"a#b");
    QTest::newRow("CR") << QByteArray("a\rb") << R(u"a#b");
    QTest::newRow("VT and FF") << QByteArray("\x0B\x0C") << R(u"##");
    QTest::newRow("U+001F") << QByteArray("\x1F") << R(u"#");
    QTest::newRow("DEL") << QByteArray("a\x7F") << R(u"a#");
    QTest::newRow("U+0080") << QByteArray("\xC2\x80") << R(u"#");
    QTest::newRow("NEL U+0085") << QByteArray("a\xC2\x85"
                                              "b")
                                << R(u"a#b");
    QTest::newRow("U+009F") << QByteArray("\xC2\x9F") << R(u"#");
    QTest::newRow("U+2028") << QByteArray("a\xE2\x80\xA8"
                                          "b")
                            << R(u"a#b");
    QTest::newRow("U+2029") << QByteArray("a\xE2\x80\xA9"
                                          "b")
                            << R(u"a#b");
    QTest::newRow("U+FDD0") << QByteArray("a\xEF\xB7\x90"
                                          "b")
                            << R(u"a#b");
    QTest::newRow("U+FDD1") << QByteArray("\xEF\xB7\x91") << R(u"#");
    QTest::newRow("U+202A") << QByteArray("\xE2\x80\xAA") << R(u"#");
    // U+202E would turn the rest of the name around on screen. Replacing it leaves "txt.exe" shown
    // in its real order.
    QTest::newRow("U+202E poses as .txt") << QByteArray("rlo\xE2\x80\xAEtxt.exe") << R(u"rlo#txt.exe");
    QTest::newRow("U+2066") << QByteArray("\xE2\x81\xA6x") << R(u"#x");
    QTest::newRow("U+2069") << QByteArray("x\xE2\x81\xA9") << R(u"x#");

    // A lead byte that no valid character can begin with gives one U+FFFD per byte. 0xE9 followed
    // by '.' gives one, and 0xFF 0xFE give two.
    QTest::newRow("lone 0xE9") << QByteArray("caf\xE9.txt") << R(u"caf#.txt");
    QTest::newRow("0xFF 0xFE") << QByteArray("\xFF\xFE") << R(u"##");
    QTest::newRow("lone continuation") << QByteArray("a\x80"
                                                     "b")
                                       << R(u"a#b");
    // A sequence that is a valid start but stops early gives a single U+FFFD for all its bytes.
    // "\xE2\x82" is two bytes and one replacement. In "\xC3\xC3\xA9" only the first 0xC3 is cut
    // short, so the é after it survives.
    QTest::newRow("truncated at the end") << QByteArray("a\xE2\x82") << R(u"a#");
    QTest::newRow("truncated before ASCII") << QByteArray("\xE2\x82x") << R(u"#x");
    QTest::newRow("truncated four-byte") << QByteArray("\xF0\x9F\x98.") << R(u"#.");
    QTest::newRow("truncated then valid") << QByteArray("\xC3\xC3\xA9") << R(u"#\u00E9");
    // When the second byte is outside the range its lead allows, every byte gets its own U+FFFD.
    // 0xC0 never leads, so "\xC0\xAF" gives two. 0xE0 needs 0xA0–0xBF next, so 0xE0 0x80 0xAF
    // gives three. 0xED 0xA0 (a surrogate) gives three, and 0xF4 0x90 (above U+10FFFF) gives four.
    QTest::newRow("overlong two-byte '/'") << QByteArray("\xC0\xAF") << R(u"##");
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << R(u"###");
    QTest::newRow("overlong four-byte") << QByteArray("\xF0\x80\x80\xAF") << R(u"####");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << R(u"###");
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << R(u"####");
    QTest::newRow("0xF5 lead") << QByteArray("\xF5\x80") << R(u"##");
}

void TestShownName::shownName()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    QCOMPARE(text::shownName(raw), expected);
}

void TestShownName::shownNameOfAnyBytesIsOneLine()
{
    // Whatever the bytes: no character that breaks a line or turns the text, no lone surrogate, and
    // a name that needed no replacing comes back to its own bytes.
    auto forbidden = [](char32_t c) {
        // The ranges match the rows replaced in the table: C0 controls, DEL with the C1 controls,
        // the two separators, U+FDD0–U+FDD1, the embeddings and overrides U+202A–U+202E, and the
        // isolates U+2066–U+2069.
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1
            || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    };
    // A fixed seed gives the same 20000 inputs on every run, so a failure can be reproduced.
    QRandomGenerator rng(7);
    for (int round = 0; round < 20000; ++round) {
        QByteArray raw;
        // bounded(12) gives 0 to 11, so each input is 1 to 12 pieces long.
        const int length = 1 + rng.bounded(12);
        for (int i = 0; i < length; ++i) {
            // Each piece is drawn from one of four sources. These are any byte, a continuation
            // byte, printable ASCII, or the full UTF-8 of a BMP character. The mix yields valid
            // sequences, sequences cut short, and stray continuations together.
            switch (rng.bounded(4)) {
            case 0: raw.append(char(rng.bounded(256))); break;
            // 0x80 plus 0 to 0x3F covers exactly the continuation bytes 0x80–0xBF.
            case 1: raw.append(char(0x80 + rng.bounded(0x40))); break;
            // 0x20 plus 0 to 0x5E covers 0x20–0x7E, which is printable ASCII without DEL.
            case 2: raw.append(char(0x20 + rng.bounded(0x5F))); break;
            // The upper bound is exclusive, so the code stops at U+D7FF and no surrogate half is
            // ever encoded here.
            default: raw.append(QString(QChar(rng.bounded(0x20, 0xD800))).toUtf8()); break;
            }
        }
        const QString shown = text::shownName(raw);
        // toUcs4 joins each valid pair into one code point. Only a lone half stays in
        // U+D800–U+DFFF, where the check below catches it.
        const QList<uint> ucs4 = shown.toUcs4();
        for (const uint c : ucs4) {
            if (forbidden(c) || (c >= 0xD800 && c <= 0xDFFF))
                QFAIL(qPrintable(QStringLiteral("%1 shows U+%2").arg(QString::fromLatin1(raw.toHex())).arg(c, 4, 16)));
        }
        // With no U+FFFD in the result, nothing was replaced, so the UTF-8 of the shown text must
        // equal the raw bytes exactly.
        if (!shown.contains(QChar(0xFFFD)))
            QCOMPARE(shown.toUtf8(), raw);
    }
}

DVF_TEST_CLASS(TestShownName);

// Covers text::affix on UTF-16 strings and the two line-end conversions.
class TestTextEdits : public QObject {
    Q_OBJECT
private slots:
    void affix_data();
    void affix();
    void toCrLf_data();
    void toCrLf();
    void toLf();
};

// Prefix and suffix are counted in UTF-16 code units, and the suffix is sought only after the
// prefix. For "aa" against "aaa", the prefix takes both a's, nothing of the shorter text is left,
// and the suffix is 0.
void TestTextEdits::affix_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<qsizetype>("prefix");
    QTest::addColumn<qsizetype>("suffix");
    QTest::newRow("both empty") << QString() << QString() << qsizetype(0) << qsizetype(0);
    QTest::newRow("first empty") << QString() << QStringLiteral("abc") << qsizetype(0) << qsizetype(0);
    QTest::newRow("second empty") << QStringLiteral("abc") << QString() << qsizetype(0) << qsizetype(0);
    QTest::newRow("identical: all start")
        << QStringLiteral("abc") << QStringLiteral("abc") << qsizetype(3) << qsizetype(0);
    QTest::newRow("nothing shared") << QStringLiteral("abc") << QStringLiteral("xyz") << qsizetype(0) << qsizetype(0);
    // "abcd" against "abXYcd" shares "ab" and "cd", so only "XY", at b[2,4), differs.
    QTest::newRow("inserted inside") << QStringLiteral("abcd") << QStringLiteral("abXYcd") << qsizetype(2)
                                     << qsizetype(2);
    QTest::newRow("removed inside") << QStringLiteral("abXYcd") << QStringLiteral("abcd") << qsizetype(2)
                                    << qsizetype(2);
    QTest::newRow("replaced at the start")
        << QStringLiteral("a.txt") << QStringLiteral("bb.txt") << qsizetype(0) << qsizetype(4);
    QTest::newRow("grown: no overlap") << QStringLiteral("aa") << QStringLiteral("aaa") << qsizetype(2) << qsizetype(0);
    QTest::newRow("shrunk: no overlap") << QStringLiteral("aaa") << QStringLiteral("aa") << qsizetype(2)
                                        << qsizetype(0);
    // The prefix swallows all of the shorter "abab", so the inserted "ab" is seen at the end and
    // the suffix is 0.
    QTest::newRow("repeat inserted") << QStringLiteral("abab") << QStringLiteral("ababab") << qsizetype(4)
                                     << qsizetype(0);
    // The prefix "a\r\n" is 3. What remains is "b" against "\r\nb", which share only the final
    // "b", so the suffix is 1.
    QTest::newRow("line break inserted") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\n\r\nb") << qsizetype(3)
                                         << qsizetype(1);
    QTest::newRow("accented letter replaced")
        << QString::fromUtf8("perché") << QString::fromUtf8("perchè") << qsizetype(5) << qsizetype(0);
    // Code units, not characters: two pairs that share a half count that half as common.
    QTest::newRow("pair split at the start")
        << QString::fromUtf8("x\U0001F600y") << QString::fromUtf8("x\U0001F601y") << qsizetype(2) << qsizetype(1);
    // U+1F600 and U+1F601 share the high half 0xD83D, giving a prefix of 2 ("x" plus that half).
    // U+10000 (0xD800 0xDC00) and U+10400 (0xD801 0xDC00) share only the low half 0xDC00, giving a
    // suffix of 1.
    QTest::newRow("pair split at the end")
        << QString::fromUtf8("\U00010000") << QString::fromUtf8("\U00010400") << qsizetype(0) << qsizetype(1);
}

void TestTextEdits::affix()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(qsizetype, prefix);
    QFETCH(qsizetype, suffix);
    const text::Affix x = text::affix(a, b);
    QCOMPARE(x.prefix, prefix);
    QCOMPARE(x.suffix, suffix);
}

// Every lone LF and lone CR becomes CR LF, and an existing CR LF is left as it is.
void TestTextEdits::toCrLf_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no break") << "a.txt"
                              << "a.txt";
    QTest::newRow("CR LF stays") << "a\r\nb\r\n"
                                 << "a\r\nb\r\n";
    QTest::newRow("LF") << "a\nb\n"
                        << "a\r\nb\r\n";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\r\nb";
    // LF followed by CR is not one break, so each of the two gets its own CR LF.
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a\r\n\r\nb";
    // The existing CR LF stays, the lone LF after it gains a CR, and the final lone CR gains an
    // LF, so no break ends up doubled.
    QTest::newRow("mixed, never doubled") << "a\r\n\nb\r"
                                          << "a\r\n\r\nb\r\n";
}

void TestTextEdits::toCrLf()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(text::toCrLf(in), out);
}

// Works on bytes, and only a CR directly before an LF is removed.
void TestTextEdits::toLf()
{
    QCOMPARE(text::toLf(QByteArray("a\r\nb\r\n")), QByteArray("a\nb\n"));
    QCOMPARE(text::toLf(QByteArray("a\rb\n\r")), QByteArray("a\rb\n\r")); // only CR LF pairs change
    // The two UTF-8 bytes of è pass through unchanged.
    QCOMPARE(text::toLf(QByteArray("caf\xC3\xA8\r\n")), QByteArray("caf\xC3\xA8\n"));
}

DVF_TEST_CLASS(TestTextEdits);
#include "tst_text.moc"
