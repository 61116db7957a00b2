// The window-free listing core: text format, numbering, groups, hiding, folding, filter,
// extension rows and progress.
#include "fs/tree_walk.h"
#include "listing/listing_core.h"
#include "entries_fixture.h"
#include "test_support.h"
#include "text/shown_name.h"

#include <QMap>

using listing::RunningNumber;
using testing::entriesOf;
using testing::treeOf;
using testing::treeShown;

namespace {

// Each line gets a trailing "\r\n", the last one included, so {"b.txt", "a"} gives
// "b.txt\r\na\r\n" and an empty list gives an empty string; this matches the form of Result::text.
QString lines(const QStringList &ls)
{
    QString s;
    for (const QString &l : ls)
        s += l + QStringLiteral("\r\n");
    return s;
}

// Builds names padded to two digits, so numbered(1, 3) gives f01, f02, f03; rightJustified never
// truncates, so 100 would give f100.
QStringList numbered(int from, int to, const QString &prefix = QStringLiteral("f"))
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i).rightJustified(2, u'0');
    return out;
}

// The four flags in the order they are copied into listing::Input::options: hide extensions,
// numbering, groups of ten, folded case. The int columns encode the same flags as bits 0 to 3.
struct Opts {
    bool hide = false, num = false, groups = false, fold = false;
};

// An empty start leaves in.start at its default. A non-empty start is dereferenced straight from
// parse, so callers pass only text that numericStartText accepts. With rebuild false the extension
// rows are not collected, as extensionRows checks.
listing::Result run(const QStringList &names, const QString &start, Opts o, const QString &filter = {},
                    bool rebuild = true)
{
    listing::Input in;
    in.names = entriesOf(names);
    if (!start.isEmpty())
        in.start = *RunningNumber::parse(start);
    in.options = {o.hide, o.num, o.groups, o.fold};
    in.filter = filter;
    in.rebuildExtensions = rebuild;
    return listing::build(in);
}

} // namespace

// Lets Opts travel as a QTest column in entriesShownAs_data and treeEntriesShownAs_data.
Q_DECLARE_METATYPE(Opts)

class TestListingCore : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void extensionRows_data();
    void extensionRows();
    void extensionCut();
    void progressEveryTenNames();
    void runningNumber_data();
    void runningNumber();
    void numericStartText_data();
    void numericStartText();
    void controlCharactersKeepOneLine();
    void entriesShownAs_data();
    void entriesShownAs();
    void textInPieces_data();
    void textInPieces();
    void treeListing_data();
    void treeListing();
    void treeEntriesShownAs_data();
    void treeEntriesShownAs();
    void treeFromAWalk();
};

// Each row tracks the whole text, the number left for the next build, and the number shown as the
// last used. With no start the count begins at 1 and moves once per listed name even without
// numbering: two plain names leave "3" and show "2".
void TestListingCore::text_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("opts"); // bit 0 hide, 1 number, 2 groups, 3 fold
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("next"); // Text1 after the build
    QTest::addColumn<QString>("shownNum"); // " - Visualizzati:" value

    QTest::newRow("empty folder") << QStringList{} << QString() << 0 << QString() << QString() << "1"
                                  << "0";
    QTest::newRow("plain names") << QStringList{"b.txt", "a"} << QString() << 0 << QString() << lines({"b.txt", "a"})
                                 << "3"
                                 << "2";

    // Opts 6 is numbering plus groups. The blank line follows the line numbered 10, and none
    // follows the last line, 12.
    QStringList twelve = numbered(1, 12);
    QStringList expect12;
    for (int i = 1; i <= 12; ++i) {
        expect12 << QString::number(i) + " - " + twelve[i - 1];
        if (i == 10)
            expect12 << QString();
    }
    QTest::newRow("numbered groups from 1") << twelve << QString() << 6 << QString() << lines(expect12) << "13"
                                            << "12";

    // The break follows the number, not the count: from 5, the blank comes after the sixth line,
    // the one numbered 10.
    QStringList from5;
    for (int i = 5; i <= 16; ++i) {
        from5 << QString::number(i) + " - " + twelve[i - 5];
        if (i == 10)
            from5 << QString();
    }
    QTest::newRow("groups from 5") << twelve << "5" << 6 << QString() << lines(from5) << "17"
                                   << "16";

    QStringList from10{"10 - f01", QString(), "11 - f02", "12 - f03"};
    QTest::newRow("groups from 10 break after first")
        << numbered(1, 3) << "10" << 6 << QString() << lines(from10) << "13"
        << "12";

    // Without numbering the break falls after the tenth name, so the blank sits at index 10,
    // before f11.
    QStringList plainGroups = numbered(1, 11);
    plainGroups.insert(10, QString());
    QTest::newRow("groups without numbering")
        << numbered(1, 11) << QString() << 4 << QString() << lines(plainGroups) << "12"
        << "11";

    // The start text is written as typed only on the first line. From then on plain numbers
    // follow, so 007 is followed by 8. If nothing is listed, the text stays "007", yet the number
    // shown as used is still 6.
    QTest::newRow("start 007 verbatim then 8")
        << QStringList{"a.txt", "b.txt"} << "007" << 2 << QString() << lines({"007 - a.txt", "8 - b.txt"}) << "9"
        << "8";
    QTest::newRow("start 007, nothing shown") << QStringList{} << "007" << 2 << QString() << QString() << "007"
                                              << "6";

    // Groups are off here (opts 2), so thirty lines from 51 to 80 have no blank between them.
    QStringList thirty = numbered(1, 30);
    QStringList from51;
    for (int i = 51; i <= 80; ++i)
        from51 << QString::number(i) + " - " + thirty[i - 51];
    QTest::newRow("start 51 with 30 files") << thirty << "51" << 2 << QString() << lines(from51) << "81"
                                            << "80";

    // Only the last extension is cut, so archive.tar.gz becomes archive.tar. A name that is all
    // extension, such as .profile, becomes an empty line, and it still takes a number step: next
    // is "4".
    QTest::newRow("hide: two dots, no dot, leading dot")
        << QStringList{"archive.tar.gz", "README", ".profile"} << QString() << 1 << QString()
        << lines({"archive.tar", "README", ""}) << "4"
        << "3";
    // With folded case the filter ".txt" also matches A.TXT, while the line keeps the name's own
    // capitals.
    QTest::newRow("fold keeps the shown case")
        << QStringList{"A.TXT", "b.txt"} << QString() << 8 << ".txt" << lines({"A.TXT", "b.txt"}) << "3"
        << "2";
    QTest::newRow("no fold: case-exact filter")
        << QStringList{"A.TXT", "b.txt"} << QString() << 0 << ".txt" << lines({"b.txt"}) << "2"
        << "1";
    // The filter matches anywhere in the name, not only at its end: ".c" takes a.cpp and x.c.txt.
    QTest::newRow("filter is a substring") << QStringList{"a.cpp", "notes.txt.bak", "page.html", "x.c.txt", "y.h"}
                                           << QString() << 0 << ".c" << lines({"a.cpp", "x.c.txt"}) << "3"
                                           << "2";
    // Names the filter drops take no number, so c.doc gets 2 and not 3.
    QTest::newRow("numbering over a filter") << QStringList{"a.doc", "b.txt", "c.doc"} << QString() << 2 << ".doc"
                                             << lines({"1 - a.doc", "2 - c.doc"}) << "3"
                                             << "2";
    // The start is twenty digits, beyond 64-bit integers, so the running number must carry digits
    // of any length. 99999999999999999999 + 1 gives 100000000000000000000.
    QTest::newRow("huge start grows exactly")
        << QStringList{"a", "b"} << "99999999999999999999" << 2 << QString()
        << lines({"99999999999999999999 - a", "100000000000000000000 - b"}) << "100000000000000000001"
        << "100000000000000000000";
    QTest::newRow("negative start crosses zero")
        << QStringList{"a", "b", "c"} << "-1" << 2 << QString() << lines({"-1 - a", "0 - b", "1 - c"}) << "2"
        << "1";
}

// Opts are decoded from the bits in the order bit 0 hide, 1 number, 2 groups, 3 fold. The present
// count equals every entry given, even in rows where the filter drops names.
void TestListingCore::text()
{
    QFETCH(QStringList, names);
    QFETCH(QString, start);
    QFETCH(int, opts);
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QFETCH(QString, next);
    QFETCH(QString, shownNum);
    const Opts o{bool(opts & 1), bool(opts & 2), bool(opts & 4), bool(opts & 8)};
    const listing::Result r = run(names, start, o, filter);
    QCOMPARE(r.text, expected);
    QCOMPARE(r.present, names.size());
    QCOMPARE(r.finalNumber.text(), next);
    QCOMPARE(r.finalNumber.minusOne(), shownNum);
}

// The no-filter row always comes first. The other rows appear in the order their extensions first
// occur among the names.
void TestListingCore::extensionRows_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("empty folder") << QStringList{} << false << QStringList{listing::NoFilterRow};
    // Whole entries are compared, so ".c" is not lost behind ".cpp".
    QTest::newRow(".cpp before .c") << QStringList{"a.cpp", "b.c"} << false
                                    << QStringList{listing::NoFilterRow, ".cpp", ".c"};
    QTest::newRow(".c before .cpp") << QStringList{"a.c", "b.cpp"} << false
                                    << QStringList{listing::NoFilterRow, ".c", ".cpp"};
    // With folded case A.TXT and b.txt give a single lowercase row, even though the capitals come
    // first.
    QTest::newRow("fold on: one row") << QStringList{"A.TXT", "b.txt"} << true
                                      << QStringList{listing::NoFilterRow, ".txt"};
    QTest::newRow("fold off: two rows") << QStringList{"A.TXT", "b.txt"} << false
                                        << QStringList{listing::NoFilterRow, ".TXT", ".txt"};
    // The extension is taken from the last dot. A name that starts with a dot gives its whole name
    // as the extension. A name without a dot adds no row.
    QTest::newRow("last dot, whole dot-name, no dot") << QStringList{"x.tar.gz", ".bashrc", "Makefile"} << false
                                                      << QStringList{listing::NoFilterRow, ".gz", ".bashrc"};
}

// First a full build, then a build with rebuildExtensions false on the same names. The second
// collects no rows, yet its shown count still covers every name because no filter is set.
void TestListingCore::extensionRows()
{
    QFETCH(QStringList, names);
    QFETCH(bool, fold);
    QFETCH(QStringList, rows);
    Opts o;
    o.fold = fold;
    QCOMPARE(run(names, {}, o).extensionRows, rows);
    // A build that keeps the list collects nothing, but the names are still listed.
    const listing::Result kept = run(names, {}, o, {}, false);
    QVERIFY(kept.extensionRows.isEmpty());
    QCOMPARE(kept.shown, names.size());
}

// The flag needs hiding on, and at least one listed name that actually lost an extension.
void TestListingCore::extensionCut()
{
    Opts hide;
    hide.hide = true;
    QVERIFY(run({"a.txt", "b"}, {}, hide).extensionCut); // once per build: any cut name counts
    QVERIFY(!run({"a", "b"}, {}, hide).extensionCut);
    QVERIFY(!run({"a.txt"}, {}, Opts{}).extensionCut);
    QVERIFY(!run({"a.txt", "b"}, {}, hide, "b").extensionCut); // only shown names count
}

// The callback gets a zero-based index; adding 1 turns it into a count. For 25 names it fires at
// indexes 0, 10 and 20 only, not at the last name.
void TestListingCore::progressEveryTenNames()
{
    const QStringList names = numbered(1, 25);
    QList<qsizetype> calls;
    listing::Input in;
    in.names = entriesOf(names);
    listing::build(in, [&](qsizetype index) { calls.append(index + 1); });
    QCOMPARE(calls, (QList<qsizetype>{1, 11, 21}));
}

// A row applies "steps" increments and then reads both the text and the number one below.
void TestListingCore::runningNumber_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("minusOne");
    QTest::newRow("9 to 10") << "9" << 1 << "10"
                             << "9";
    // Zero steps leave " 0099 " as written, blanks and zeros included. minusOne still works on its
    // value and gives "98"; the first step changes the text to plain "100".
    QTest::newRow("blanks and zeros kept until the first step") << " 0099 " << 0 << " 0099 "
                                                                << "98";
    QTest::newRow("after a step plain") << " 0099 " << 1 << "100"
                                        << "99";
    QTest::newRow("-10 up") << "-10" << 3 << "-7"
                            << "-8";
    QTest::newRow("-1 to 0") << "-1" << 1 << "0"
                             << "-1";
    QTest::newRow("plus sign") << "+5" << 1 << "6"
                               << "5";
    // minusOne does not stop at zero: "0" gives "-1".
    QTest::newRow("zero minus one") << "0" << 0 << "0"
                                    << "-1";
}

void TestListingCore::runningNumber()
{
    QFETCH(QString, start);
    QFETCH(int, steps);
    QFETCH(QString, text);
    QFETCH(QString, minusOne);
    auto n = RunningNumber::parse(start);
    QVERIFY(n);
    for (int i = 0; i < steps; ++i)
        n->increment();
    QCOMPARE(n->text(), text);
    QCOMPARE(n->minusOne(), minusOne);
}

// Accepted: optional blanks around the text, an optional sign, and ASCII digits of any length.
// Rejected: empty text, a sign alone, a decimal point, letters, a blank between digits, and
// non-ASCII digits such as U+0661.
void TestListingCore::numericStartText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("digits") << "12" << true;
    QTest::newRow("signed, blanks") << "  -3 " << true;
    QTest::newRow("long") << "123456789012345678901234567890" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sign only") << "-" << false;
    QTest::newRow("decimal") << "1.5" << false;
    QTest::newRow("letters") << "12a" << false;
    QTest::newRow("inner blank") << "1 2" << false;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false;
}

void TestListingCore::numericStartText()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(RunningNumber::parse(text).has_value(), numeric);
}

// A newline, a tab and U+2029 each become U+FFFD, so every name stays on its own "\r\n" line.
void TestListingCore::controlCharactersKeepOneLine()
{
    const QStringList names{QStringLiteral("two\nlines.txt"), QStringLiteral("tab\there"),
                            QString::fromUtf8("para\u2029graph")};
    const listing::Result r = run(names, {}, Opts{});
    QCOMPARE(r.text,
             lines({QString::fromUtf8("two\uFFFDlines.txt"), QString::fromUtf8("tab\uFFFDhere"),
                    QString::fromUtf8("para\uFFFDgraph")}));
}

// The entries column holds indexes into names. The line is matched against the name as shown, and
// the match keeps case. With hidden extensions, "readme" matches index 0 and index 1 but not
// README.TXT. Folding only widens the filter: "README" with filter .txt still finds index 2 alone.
void TestListingCore::entriesShownAs_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Opts>("options");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<qsizetype>>("entries");
    const QStringList names{"readme", "readme.txt", "README.TXT", "notes.txt"};
    QTest::newRow("as shown") << names << Opts{} << ""
                              << "readme.txt" << QList<qsizetype>{1};
    QTest::newRow("no such name") << names << Opts{} << ""
                                  << "readme.doc" << QList<qsizetype>{};
    QTest::newRow("extensions hidden: two files, one line text") << names << Opts{true, false, false, false} << ""
                                                                 << "readme" << QList<qsizetype>{0, 1};
    QTest::newRow("extensions hidden, filtered to the text files") << names << Opts{true, false, false, false} << ".txt"
                                                                   << "readme" << QList<qsizetype>{1};
    QTest::newRow("filter with folded case shows the capitals too") << names << Opts{true, false, false, true} << ".txt"
                                                                    << "README" << QList<qsizetype>{2};
    QTest::newRow("filtered out") << names << Opts{} << ".doc"
                                  << "notes.txt" << QList<qsizetype>{};
    QTest::newRow("a name that only shows as U+FFFD")
        << QStringList{QString::fromUtf8("a\nb"), QString::fromUtf8("a\uFFFDb")} << Opts{} << ""
        << QString::fromUtf8("a\uFFFDb") << QList<qsizetype>{0, 1};
}

// The two checks tie entriesShownAs to build. SkipEmptyParts drops blank group lines, and also
// lines left empty by hidden extensions.
void TestListingCore::entriesShownAs()
{
    // Every line the build writes names exactly the entries it was built from.
    QFETCH(QStringList, names);
    QFETCH(Opts, options);
    QFETCH(QString, filter);
    QFETCH(QString, line);
    QFETCH(QList<qsizetype>, entries);
    listing::Input in;
    in.names = entriesOf(names);
    in.options = {options.hide, options.num, options.groups, options.fold};
    in.filter = filter;
    QCOMPARE(listing::entriesShownAs(in, line), entries);
    // The line is in the listing exactly when some entry is written as it.
    const QStringList built = listing::build(in).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(built.contains(line), !entries.isEmpty());
}

// 4000 names are enough to force more than one piece. Every third name is a .jpg. The wide names
// carry a surrogate pair and a non-ASCII letter.
void TestListingCore::textInPieces_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("opts");
    QTest::addColumn<QString>("filter");
    QStringList many, wide;
    for (int i = 0; i < 4000; ++i) {
        many << QStringLiteral("nome_di_file_%1.%2").arg(i).arg(i % 3 ? "txt" : "jpg");
        wide << QStringLiteral("foto_\U0001F600_%1_è.png").arg(i); // pairs and two-byte letters
    }
    QTest::newRow("no names") << QStringList() << 2 << QString();
    QTest::newRow("one name") << QStringList{"a.txt"} << 0 << QString();
    QTest::newRow("several pieces") << many << 0 << QString();
    QTest::newRow("numbered in groups of ten") << many << (2 | 4) << QString();
    QTest::newRow("hidden extensions, filtered, folded") << many << (1 | 2 | 8) << ".jpg";
    QTest::newRow("beyond the basic plane") << wide << (2 | 4) << QString();
}

// The same input is built twice: once whole, once with a sink that receives the text in pieces.
void TestListingCore::textInPieces()
{
    QFETCH(QStringList, names);
    QFETCH(int, opts);
    QFETCH(QString, filter);
    listing::Input in;
    in.names = entriesOf(names);
    in.options = {bool(opts & 1), bool(opts & 2), bool(opts & 4), bool(opts & 8)};
    in.filter = filter;
    const listing::Result whole = listing::build(in);
    QStringList pieces;
    const listing::Result streamed =
        listing::build(in, {}, [&pieces](QStringView piece) { pieces << piece.toString(); });
    // When a sink is given, the text goes only to the sink, and Result::text stays empty.
    QVERIFY(streamed.text.isEmpty());
    QCOMPARE(pieces.join(QString()), whole.text);
    // A piece must end at a line end, or a caller writing pieces one by one could see half a line.
    for (const QString &piece : std::as_const(pieces))
        QVERIFY2(piece.endsWith(QLatin1String("\r\n")), "a piece ends inside a line");
    if (names.size() > 1000)
        QVERIFY(pieces.size() > 1);
    QCOMPARE(streamed.extensionRows, whole.extensionRows);
    QCOMPARE(streamed.shown, whole.shown);
    QCOMPARE(streamed.finalNumber.text(), whole.finalNumber.text());
    QCOMPARE(streamed.extensionCut, whole.extensionCut);
    // The view takes the room once: never less than the text.
    QVERIFY(listing::textSizeHint(in) >= whole.text.size());
}

// Paths are given with "/" and turned into entries by treeOf. The expected lines pass through
// treeShown before they are compared. The rows column leaves out the no-filter row, which
// treeListing puts back in front.
void TestListingCore::treeListing_data()
{
    QTest::addColumn<QStringList>("paths"); // relative, with "/"
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("opts"); // bit 0 hide, 1 number, 2 groups, 3 fold
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected"); // lines with "/", as the system shows them
    QTest::addColumn<QStringList>("rows"); // the extension rows after " Non filtrare"
    QTest::addColumn<bool>("cut");

    QTest::newRow("numbering goes on across folders")
        << QStringList{"a.txt", "sub/b.txt", "sub/deeper/c.txt", "z/d"} << QString() << 2 << QString()
        << QStringList{"1 - a.txt", "2 - sub/b.txt", "3 - sub/deeper/c.txt", "4 - z/d"} << QStringList{".txt"} << false;
    QTest::newRow("groups of ten across folders")
        << QStringList{"a", "s/b", "s/c", "t/u/d"} << "9" << 6 << QString()
        << QStringList{"9 - a", "10 - s/b", "", "11 - s/c", "12 - t/u/d"} << QStringList{} << false;
    // Only the last path part is cut. "x.y/z." loses its bare dot and adds the row ".", while
    // "a.b/c.d/e" stays whole because its dots are in folders.
    QTest::newRow("hidden extensions cut the own name alone")
        << QStringList{"v1.2/notes.txt", "v1.2/README", "a.b/c.d/e", "dir.tar/archive.tar.gz", "x.y/z."} << QString()
        << 1 << QString() << QStringList{"v1.2/notes", "v1.2/README", "a.b/c.d/e", "dir.tar/archive.tar", "x.y/z"}
        << QStringList{".txt", ".gz", "."} << true;
    QTest::newRow("no extension cut when only folders have dots")
        << QStringList{"v1.2/README", "a.b/c"} << QString() << 1 << QString() << QStringList{"v1.2/README", "a.b/c"}
        << QStringList{} << false;
    QTest::newRow("extension rows from the own names")
        << QStringList{"v1.2/README", "x.txt/readme.md", "a.tar/b"} << QString() << 0 << QString()
        << QStringList{"v1.2/README", "x.txt/readme.md", "a.tar/b"} << QStringList{".md"} << false;
    QTest::newRow("the filter looks at the own name")
        << QStringList{"x.txt/readme.md", "x.txt/a.txt", "b.txt", "notes.txt.d/c"} << QString() << 0 << ".txt"
        << QStringList{"x.txt/a.txt", "b.txt"} << QStringList{".md", ".txt"} << false;
    // The filter "sub" appears only in a folder's name, so nothing is listed. The extension rows
    // still come from every entry, shown or not.
    QTest::newRow("a filter met only in a folder's name")
        << QStringList{"sub/a.txt", "sub/b.doc"} << QString() << 0 << "sub" << QStringList{}
        << QStringList{".txt", ".doc"} << false;
    // Folding lets ".txt" match A.TXT, and the row is written in lowercase. The capitals in the
    // folder name play no part in the match.
    QTest::newRow("folded case, capitals in the folder too")
        << QStringList{"DIR.TXT/A.TXT", "DIR.TXT/b.doc"} << QString() << 8 << ".txt" << QStringList{"DIR.TXT/A.TXT"}
        << QStringList{".txt", ".doc"} << false;
    QTest::newRow("hidden, numbered and filtered")
        << QStringList{"a.b/c.txt", "a.b/d", "e.txt"} << QString() << 3 << ".txt" << QStringList{"1 - a.b/c", "2 - e"}
        << QStringList{".txt"} << true;
}

// Same bit decoding as text. Expected lines go through treeShown so they use the separator that
// build writes.
void TestListingCore::treeListing()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, start);
    QFETCH(int, opts);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, rows);
    QFETCH(bool, cut);
    listing::Input in;
    in.names = treeOf(paths);
    if (!start.isEmpty())
        in.start = *RunningNumber::parse(start);
    in.options = {bool(opts & 1), bool(opts & 2), bool(opts & 4), bool(opts & 8)};
    in.filter = filter;
    const listing::Result r = listing::build(in);
    QStringList shown;
    for (const QString &line : std::as_const(expected))
        shown << treeShown(line);
    QCOMPARE(r.text, lines(shown));
    QCOMPARE(r.extensionRows, QStringList{listing::NoFilterRow} + rows);
    QCOMPARE(r.extensionCut, cut);
}

// The indexes refer to the seven paths in treeEntriesShownAs, in order: 0 a.txt, 1 sub/a.txt, 2
// sub/a.md, 3 other/a.txt, 4 v1.2/README, 5 v1.2/notes.txt, 6 sub/deeper/a.txt.
void TestListingCore::treeEntriesShownAs_data()
{
    QTest::addColumn<Opts>("options");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("line"); // with "/"
    QTest::addColumn<QList<qsizetype>>("entries");
    const Opts hide{true, false, false, false};
    QTest::newRow("a path") << Opts{} << ""
                            << "sub/a.txt" << QList<qsizetype>{1};
    // The whole path is compared, so "a.txt" finds only index 0, not the a.txt files inside
    // folders.
    QTest::newRow("the top's own file, not the folders' namesakes") << Opts{} << ""
                                                                    << "a.txt" << QList<qsizetype>{0};
    QTest::newRow("a deeper path") << Opts{} << ""
                                   << "sub/deeper/a.txt" << QList<qsizetype>{6};
    QTest::newRow("hidden extensions: one folder's two files") << hide << ""
                                                               << "sub/a" << QList<qsizetype>{1, 2};
    QTest::newRow("hidden extensions, filtered") << hide << ".md"
                                                 << "sub/a" << QList<qsizetype>{2};
    QTest::newRow("a dotted folder is no extension") << hide << ""
                                                     << "v1.2/README" << QList<qsizetype>{4};
    // Hiding leaves the folder v1.2 whole, so its cut form "v1" matches nothing.
    QTest::newRow("nor is the folder's dot cut") << hide << ""
                                                 << "v1" << QList<qsizetype>{};
    QTest::newRow("the own name's extension") << hide << ""
                                              << "v1.2/notes" << QList<qsizetype>{5};
    QTest::newRow("a name without its folder") << Opts{} << ""
                                               << "notes.txt" << QList<qsizetype>{};
}

// The line is converted with treeShown before the lookup, in the same way as in treeListing.
void TestListingCore::treeEntriesShownAs()
{
    QFETCH(Opts, options);
    QFETCH(QString, filter);
    QFETCH(QString, line);
    QFETCH(QList<qsizetype>, entries);
    listing::Input in;
    in.names =
        treeOf({"a.txt", "sub/a.txt", "sub/a.md", "other/a.txt", "v1.2/README", "v1.2/notes.txt", "sub/deeper/a.txt"});
    in.options = {options.hide, options.num, options.groups, options.fold};
    in.filter = filter;
    QCOMPARE(listing::entriesShownAs(in, treeShown(line)), entries);
    const QStringList built = listing::build(in).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(built.contains(treeShown(line)), !entries.isEmpty());
}

// The expected order is the order in which walkTree returns the files. Index i of in.names must
// match the i-th line, which the final loop relies on.
void TestListingCore::treeFromAWalk()
{
    // The entries a walk makes: a folder's text is stored once, a plain name's never; each line
    // of the listing finds its own file again.
    QTemporaryDir dir;
    // The accented folder and file names check that text read back from the walked bytes still
    // matches the listing.
    testing::makeFiles(dir.path(), {"v1.2/notes.txt", "v1.2/README", "città/a.txt", "città/è.txt", "top.md"});
    fs::WalkControl control;
    listing::Input in;
    in.names = fs::walkTree(testing::pathBytes(dir.path()), control).files;
    in.options.hideExtensions = true;
    in.options.numbering = true;
    const listing::Result r = listing::build(in);
    const QStringList expected{"1 - top", "2 - città/a", "3 - città/è", "4 - v1.2/notes", "5 - v1.2/README"};
    QStringList shown;
    for (const QString &line : expected)
        shown << treeShown(line);
    QCOMPARE(r.text, lines(shown));
    // The extension rows come from the files' own names: README adds none, and the dot in v1.2
    // adds none.
    QCOMPARE(r.extensionRows, (QStringList{listing::NoFilterRow, ".md", ".txt"}));
    for (qsizetype i = 0; i < in.names->size(); ++i) {
        // Removes the "N - " prefix by skipping past the first " - ". For "2 - città/a" this
        // leaves "città/a".
        const QString name = shown[i].mid(shown[i].indexOf(QStringLiteral(" - ")) + 3);
        QCOMPARE(listing::entriesShownAs(in, name), QList<qsizetype>{i});
        // Turning the entry's bytes back into text must give a relative path that exists on disk.
        QVERIFY(QFile::exists(dir.path() + u'/' + testing::pathText(in.names->bytes(i))));
    }
}

DVF_TEST_CLASS(TestListingCore);
#include "tst_listing.moc"
