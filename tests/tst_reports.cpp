// The reports without their windows: totals per extension, the CSV export, a saved listing read
// back and compared with the folder, the whole-file write, and the walk that reads each file's facts.
#include "fs/tree_walk.h"
#include "listing/listing_core.h"
#include "reports/csv_export.h"
#include "reports/extension_summary.h"
#include "reports/saved_listing.h"
#include "reports/whole_file.h"
#include "entries_fixture.h"
#include "test_support.h"
#ifdef Q_OS_UNIX
#include "as_another_user.h"
#endif
#include "text/shown_name.h"

#include <QDateTime>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>
#include <ctime>
#include <limits>
#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using reports::SavedListing;
using testing::entriesOf;
using testing::treeOf;
using testing::treeShown;

namespace {

// Picks the fixture builder by the paths' shape. The first path holding a '/' sends the whole list
// to treeOf. A list with no '/' at all, an empty one included, goes to entriesOf. So {"top.md",
// "v1.2/README"} becomes a tree because of its second path, and one nested path is enough to
// change how every name is built.
std::shared_ptr<const fs::FolderEntries> namesOf(const QStringList &paths)
{
    for (const QString &p : paths)
        if (p.contains(u'/'))
            return treeOf(paths);
    return entriesOf(paths);
}

// Facts with these sizes (-1: not read), each modified at `time`.
std::vector<fs::ListedFacts> factsOf(const QList<qint64> &sizes, qint64 time = 1600000000)
{
    // One ListedFacts per size, in the sizes' order, so fact k belongs to name k when paired with
    // namesOf. Every entry shares the same modified time, and fields other than size and modified
    // keep ListedFacts' defaults.
    std::vector<fs::ListedFacts> facts;
    for (const qint64 s : sizes) {
        fs::ListedFacts f;
        f.size = s;
        f.modified = time;
        facts.push_back(f);
    }
    return facts;
}

// Only these three flags are set; every other option keeps listing::Options' own default, so a row
// that differs in folding alone differs in nothing else.
listing::Options optionsWith(bool fold, bool hide = false, bool numbering = false)
{
    listing::Options o;
    o.foldExtensionCase = fold;
    o.hideExtensions = hide;
    o.numbering = numbering;
    return o;
}

// "extension|files|bytes", one per row: a whole table compared at once.
QStringList rowsText(const std::vector<reports::ExtensionRow> &rows)
{
    // Each row is joined with '|' as extension, files, bytes, so {".txt", 2, 25} reads
    // ".txt|2|25". A whole table then compares as one QStringList, and its order is part of the
    // comparison.
    QStringList out;
    for (const reports::ExtensionRow &r : rows)
        out << QStringLiteral("%1|%2|%3").arg(r.extension).arg(r.files).arg(r.bytes);
    return out;
}

QStringList textsOf(const reports::SavedLines &lines)
{
    QStringList out;
    // Decodes each saved line's bytes as UTF-8, keeping their order, so QTEST can compare them
    // with a QStringList column.
    for (size_t k = 0; k < lines.size(); ++k)
        out << QString::fromUtf8(lines[k]);
    return out;
}

// Why a saved listing was refused; empty when it was read.
QString refusal(const std::variant<SavedListing, QString> &read)
{
    // get_if gives null when the variant holds a SavedListing, so a read that succeeded yields an
    // empty string for a QVERIFY2 message.
    const QString *why = std::get_if<QString>(&read);
    return why ? *why : QString();
}

// The listing's text as the window builds it.
QByteArray listingText(const std::shared_ptr<const fs::FolderEntries> &names, bool numbering, const QString &start = {},
                       bool groupsOfTen = true)
{
    // Fills the same Input the window builds, setting only the names, numbering, grouping and
    // start. The start is parsed only when one is given, and the result is dereferenced, so a
    // caller must pass a start parse accepts, such as "0099" or "-3". The UTF-8 bytes returned are
    // what a saved file would hold, ready for readSavedListing.
    listing::Input in;
    in.names = names;
    in.options.numbering = numbering;
    in.options.groupsOfTen = groupsOfTen;
    if (!start.isEmpty())
        in.start = *listing::RunningNumber::parse(start);
    return listing::build(in).text.toUtf8();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed open or a short write ends the whole process through qFatal, so no later check runs
    // against a fixture that is not there.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture file %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void setModified(const QString &path, qint64 seconds)
{
    QFile f(path);
    // Opening for Append leaves the contents as they were while giving setFileTime an open file.
    // The seconds are taken as UTC, and any failure ends the run.
    if (!f.open(QIODevice::Append)
        || !f.setFileTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

fs::FolderContents walked(const QString &root, bool descend, bool facts = true)
{
    // Facts are read unless the caller asks otherwise, and descend chooses whether sub-folders are
    // entered. The root goes to walkTree as bytes made by testing::pathBytes.
    fs::WalkControl control;
    control.facts = facts;
    control.descend = descend;
    return fs::walkTree(testing::pathBytes(root), control);
}

// "+01:00", "-03:30".
QString offsetText(int seconds)
{
    // Works on the magnitude and puts the sign in front. For -12600: east is 12600, 12600 / 3600
    // is 3 hours and 12600 / 60 % 60 is 30 minutes, giving "-03:30". Seconds beyond whole minutes
    // are dropped.
    const int east = std::abs(seconds);
    return QChar(seconds < 0 ? u'-' : u'+')
        + QStringLiteral("%1:%2").arg(east / 3600, 2, 10, QChar(u'0')).arg(east / 60 % 60, 2, 10, QChar(u'0'));
}

QStringList pathsOf(const fs::FolderEntries &names)
{
    QStringList out;
    // Each entry's bytes are decoded in the walk's own order, so the list can be compared against
    // facts by index as well as sorted.
    for (qsizetype i = 0; i < names.size(); ++i)
        out << QString::fromUtf8(names.bytes(i));
    return out;
}

QByteArray csvOf(const fs::FolderEntries &names, const std::vector<fs::ListedFacts> &facts,
                 const listing::Options &options = {}, const QString &filter = {})
{
    QByteArray out;
    // Gathers every piece the export hands over, with a sink that never refuses.
    const bool whole = reports::writeCsv(names, facts, options, filter, [&](const QByteArray &piece) {
        out += piece;
        return true;
    });
    // If writeCsv reports it did not finish, the result is empty rather than partial, so a later
    // startsWith check fails.
    return whole ? out : QByteArray();
}

// The TZ of the process for a scope: isoTime reads the system's zone.
class ZoneScope {
public:
    // Records whether TZ was set and its old value before overwriting it, so the destructor can
    // tell "unset" from "set to empty". The C library re-reads the zone after each change.
    explicit ZoneScope(const char *zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        resetZone();
    }
    ~ZoneScope()
    {
        // Puts back exactly what was there: the old value when TZ was set, otherwise no TZ at all.
        // It then re-reads the zone so later tests see the machine's own.
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        resetZone();
    }

private:
    // tzset (or _tzset on Windows) makes the C time functions read TZ again. Without it, a zone
    // read before the change could stay in effect.
    static void resetZone()
    {
#ifdef Q_OS_WIN
        _tzset();
#else
        tzset();
#endif
    }
    // Separate from old_, since an empty old_ cannot tell an unset TZ from an empty one.
    bool had_;
    QByteArray old_;
};

// Whether isoTime can be shown a zone other than the machine's: POSIX reads TZ, given its data.
bool canUseZone(const QByteArray &zone)
{
#ifdef Q_OS_WIN
    // On Windows only "UTC" is accepted, so rows for named zones are skipped there.
    return zone == "UTC";
#else
    // Elsewhere, a named zone is used only when its data file exists under /usr/share/zoneinfo.
    // "UTC" always passes.
    return zone == "UTC" || QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone));
#endif
}

// Every entry below `dir` with its contents ("<folder>" for a folder), hidden ones too: what a
// write must leave as it was.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // Hidden and System bring in dot files, and NoDotAndDotDot keeps "." and ".." out. Keys are
    // relative to dir, so two snapshots of one folder compare directly. A folder is stored as
    // "<folder>", so an empty one still counts. QMap sorts by key, so the order of iteration does
    // not matter.
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(dir).relativeFilePath(path),
                   it.fileInfo().isDir() ? QByteArrayLiteral("<folder>") : readFile(path));
    }
    return out;
}

// One file of the CSV fixture, as the export must say it.
struct FixtureFile {
    QString path; // relative, with "/"
    // Bytes written as 'x' when the fixture is made, and the number the "Byte" column must show.
    qint64 size;
    // Seconds since the epoch set on the file, and the time the "Modificato" column must parse
    // back to. It may be negative.
    qint64 modified;
    // The text the last CSV column must hold. "sola lettura" also makes makeCsvFixture drop every
    // write permission.
    QString attributes;
    QString linkTo; // a link to this file of the fixture
};

QList<FixtureFile> csvFixture()
{
    // These names exist on every platform. A ';' in a name forces quoting, "perché" is non-ASCII,
    // "UP.TXT" differs from ".txt" only in case, "noext" has no extension, and the sub.d entries
    // sit one and two folders down.
    QList<FixtureFile> files{
        {QStringLiteral("semi;colon.txt"), 3, 1700000000, {}, {}},
        {QString::fromUtf8("perché.txt"), 11, 1000000000, {}, {}},
        {QStringLiteral("readonly.md"), 13, 1600000000, QStringLiteral("sola lettura"), {}},
        {QStringLiteral("UP.TXT"), 17, 1650000000, {}, {}},
        {QStringLiteral("noext"), 0, 1234567890, {}, {}},
        {QStringLiteral("sub.d/inner.txt"), 23, 1500000000, {}, {}},
        {QStringLiteral("sub.d/deeper/x.csv"), 29, 1400000000, {}, {}},
    };
#ifndef Q_OS_WIN
    // Names Windows cannot hold, a time before 1970, and a link.
    files << FixtureFile{QStringLiteral("quote\"d.txt"), 5, 1720000000, {}, {}}
          << FixtureFile{QStringLiteral("line\nbreak.log"), 7, -100000000, {}, {}}
          << FixtureFile{QStringLiteral("link.txt"), 11, 1000000000, QStringLiteral("collegamento"),
                         QString::fromUtf8("perché.txt")};
#endif
    return files;
}

void makeCsvFixture(const QString &root, const QList<FixtureFile> &files)
{
    // The nested folders come first, so the later writes into sub.d succeed.
    QDir(root).mkpath(QStringLiteral("sub.d/deeper"));
    // No FixtureFile names ".hidden.txt", so a CSV row for it fails csvOfAWalk as "unexpected
    // row".
    writeFile(root + QStringLiteral("/.hidden.txt"), "hidden");
    testing::hideDotName(root + QStringLiteral("/.hidden.txt"));
    for (const FixtureFile &f : files) {
        const QString path = root + u'/' + f.path;
        // Links are skipped here and made in the second loop, once every file they may point to
        // exists.
        if (!f.linkTo.isEmpty())
            continue;
        writeFile(path, QByteArray(f.size, 'x'));
        setModified(path, f.modified);
        // The permissions are dropped only after setModified, which opens the file for appending.
        if (f.attributes == QStringLiteral("sola lettura"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    // The target is given as it stands, relative, so the link points at "perché.txt" in the link's
    // own folder.
    for (const FixtureFile &f : files)
        if (!f.linkTo.isEmpty())
            QVERIFY(QFile::link(f.linkTo, root + u'/' + f.path));
}

// The CSV file as Python's csv module reads it: the rows, whether it began with a byte-order mark,
// and each data row's time as Python's datetime parses it.
QJsonObject pythonReads(const QString &csvPath, QString *why)
{
    // With no python3 on the path, why is set and the caller skips the rest rather than failing.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *why = QStringLiteral("no python3 here");
        return {};
    }
    // Reads the raw bytes to check for the UTF-8 byte-order mark, then reads again with utf-8-sig
    // so the mark is not part of the first field. newline='' keeps line breaks inside quoted
    // fields. Times are parsed from column 4 of each row after the header, and are None for an
    // empty field or a short row.
    static const char script[] = R"(import csv, json, sys
from datetime import datetime
raw = open(sys.argv[1], 'rb').read()
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    rows = list(csv.reader(f, delimiter=';'))
times = [int(datetime.fromisoformat(r[4]).timestamp()) if len(r) > 4 and r[4] else None for r in rows[1:]]
print(json.dumps({'bom': raw.startswith(b'\xef\xbb\xbf'), 'rows': rows, 'times': times}))
)";
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), csvPath});
    // waitForFinished uses Qt's default timeout. A timeout, a crash or a non-zero exit all report
    // python's error output as the reason.
    if (!p.waitForFinished() || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("python3 failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // Output that is not a JSON object yields an empty object, and the caller's "bom" check then
    // fails.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

#ifdef Q_OS_UNIX
#endif

} // namespace

// QtTest runs each private slot as a test, and a slot with a matching _data slot runs once for
// each of that table's rows.
class TestReports : public QObject {
    Q_OBJECT
private slots:
    // Totals per extension.
    void summarize_data();
    void summarize();
    void sortRows_data();
    void sortRows();
    void summaryText();
    void groupedNumber_data();
    void groupedNumber();
    void readableBytes_data();
    void readableBytes();
    void shareText_data();
    void shareText();

    // The CSV export.
    void csvField_data();
    void csvField();
    void csvOfAWalk_data();
    void csvOfAWalk();
    void csvStopsWhenTheSinkRefuses();
    void isoTime_data();
    void isoTime();
    void isoTimeOutsideFourDigitYears();
    void isoTimeRoundTrip_data();
    void isoTimeRoundTrip();
    void parseIsoTime_data();
    void parseIsoTime();

    // A saved listing read back, and compared.
    void readSavedLines_data();
    void readSavedLines();
    void readSavedCsv_data();
    void readSavedCsv();
    void refused_data();
    void refused();
    void compareAfterChanges_data();
    void compareAfterChanges();
    void compareInAnyOrder_data();
    void compareInAnyOrder();
    void compareNamesThatLookNumbered_data();
    void compareNamesThatLookNumbered();
    void compareCsvNeedsBothFacts();

    // The whole-file write.
    void wholeFileWritten_data();
    void wholeFileWritten();
    void wholeFileKeepsWhatWasThere_data();
    void wholeFileKeepsWhatWasThere();

    // The walk that reads facts.
    void walkFacts_data();
    void walkFacts();
    void walkFactsUnknownWhereAFolderCannotBeSearched();
};

void TestReports::summarize_data()
{
    // Names and sizes pair by index through namesOf and factsOf. The last three columns are the
    // totals the Summary must report beside its rows.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("unread");

    const QStringList mixedCase{"a.TXT", "b.txt", "c.txt", "d.Txt"};
    const QList<qint64> mixedSizes{10, 20, 5, 1};
    // With case kept, each spelling is its own row. b.txt and c.txt give 20 + 5 = 25 bytes in 2
    // files, a.TXT gives 10 and d.Txt gives 1. Rows are ordered by bytes, so ".txt|2|25" leads.
    QTest::newRow("case kept: one row per spelling")
        << mixedCase << mixedSizes << false << QString() << QStringList{".txt|2|25", ".TXT|1|10", ".Txt|1|1"}
        << qint64(4) << qint64(36) << qint64(0);
    QTest::newRow("case folded: one row") << mixedCase << mixedSizes << true << QString() << QStringList{".txt|4|36"}
                                          << qint64(4) << qint64(36) << qint64(0);
    // README, Makefile and empty have no dot, so they share one row: 7 + 3 + 0 = 10 bytes in 3
    // files.
    QTest::newRow("no extension") << QStringList{"README", "x.c", "Makefile", "empty"} << QList<qint64>{7, 1, 3, 0}
                                  << false << QString() << QStringList{"(senza estensione)|3|10", ".c|1|1"} << qint64(4)
                                  << qint64(11) << qint64(0);
    // Only the file's own name is read for an extension. v1.2/README and a.b/c.d/LICENSE both land
    // in the row with no extension, giving 100 + 50 = 150 bytes.
    QTest::newRow("a folder's dot is no extension")
        << QStringList{"top.md", "v1.2/README", "v1.2/notes.txt", "a.b/c.d/LICENSE"} << QList<qint64>{1, 100, 5, 50}
        << false << QString() << QStringList{"(senza estensione)|2|150", ".txt|1|5", ".md|1|1"} << qint64(4)
        << qint64(156) << qint64(0);
    // A size of -1 is left out of files and bytes and counted in unread. c.log has no read file,
    // so it gets no row at all.
    QTest::newRow("unknown sizes are counted apart")
        << QStringList{"a.txt", "b.txt", "c.log"} << QList<qint64>{10, -1, -1} << false << QString()
        << QStringList{".txt|1|10"} << qint64(1) << qint64(10) << qint64(2);
    // d.txt (-1) passes the filter and counts as unread. e.log (-1) does not pass, so unread is 1,
    // not 2.
    QTest::newRow("the filter applies, to unread files too")
        << QStringList{"a.txt", "b.log", "c.txt", "d.txt", "e.log"} << QList<qint64>{10, 99, 1, -1, -1} << false
        << QStringLiteral(".txt") << QStringList{".txt|2|11"} << qint64(2) << qint64(11) << qint64(1);
    QTest::newRow("the filter, case folded")
        << QStringList{"A.TXT", "b.txt", "c.log"} << QList<qint64>{4, 1, 9} << true << QStringLiteral(".txt")
        << QStringList{".txt|2|5"} << qint64(2) << qint64(5) << qint64(0);
    // "docs" matches c.docs but not docs/a.txt, whose own name is a.txt: the filter looks at the
    // name, not the path.
    QTest::newRow("the filter sees the file's own name")
        << QStringList{"docs/a.txt", "docs/b.md", "c.docs"} << QList<qint64>{1, 2, 4} << false << QStringLiteral("docs")
        << QStringList{".docs|1|4"} << qint64(1) << qint64(4) << qint64(0);
    // .c leads with 50 bytes. .b, .a and .d tie at 5 bytes; .b has two files, so it comes first,
    // then .a before .d by extension. .e, with 0 bytes, comes last.
    QTest::newRow("largest bytes first, then most files, then the extension")
        << QStringList{"1.b", "2.b", "3.a", "4.c", "5.d", "6.e"} << QList<qint64>{2, 3, 5, 50, 5, 0} << false
        << QString() << QStringList{".c|1|50", ".b|2|5", ".a|1|5", ".d|1|5", ".e|1|0"} << qint64(6) << qint64(65)
        << qint64(0);
    // The .x and .y files alternate in the list, yet each extension ends up in a single row.
    QTest::newRow("rows gathered across other extensions")
        << QStringList{"a.x", "b.y", "c.x", "d.y", "e.x"} << QList<qint64>{1, 10, 1, 10, 1} << false << QString()
        << QStringList{".y|2|20", ".x|3|3"} << qint64(5) << qint64(23) << qint64(0);
    QTest::newRow("nothing listed") << QStringList{} << QList<qint64>{} << false << QString() << QStringList{}
                                    << qint64(0) << qint64(0) << qint64(0);
}

void TestReports::summarize()
{
    QFETCH(QStringList, names);
    QFETCH(QList<qint64>, sizes);
    QFETCH(bool, fold);
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    // The Summary also carries the totals, checked below, so a row count and the totals are tested
    // together.
    const reports::Summary s = reports::summarize(*namesOf(names), factsOf(sizes), optionsWith(fold), filter);
    QCOMPARE(rowsText(s.rows), rows);
    QTEST(s.files, "files");
    QTEST(s.bytes, "bytes");
    QTEST(s.unread, "unread");
}

void TestReports::sortRows_data()
{
    // The Column is carried as an int in the table and cast back in sortRows.
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("largestFirst");
    QTest::addColumn<QStringList>("order");
    using C = reports::Column;
    // ".JPG" sorts among the others by its letters, not before them as a capital would.
    QTest::newRow("extension, a to z") << int(C::Extension) << false << QStringList{".c", ".JPG", ".md", ".txt"};
    QTest::newRow("extension, z to a") << int(C::Extension) << true << QStringList{".txt", ".md", ".JPG", ".c"};
    // .md and .JPG both have 1 file. The tie puts .JPG (1000 bytes) before .md (10) even though
    // files run fewest first.
    QTest::newRow("files, fewest first; a tie by bytes")
        << int(C::Files) << false << QStringList{".JPG", ".md", ".txt", ".c"};
    // .c has 5 files, .txt 3; the tied .JPG and .md keep the larger-bytes-first order.
    QTest::newRow("files, most first") << int(C::Files) << true << QStringList{".c", ".txt", ".JPG", ".md"};
    // .JPG leads with 1000 bytes. .c and .txt tie at 300, and .c's 5 files put it before .txt's 3.
    QTest::newRow("bytes, most first; a tie by files")
        << int(C::Bytes) << true << QStringList{".JPG", ".c", ".txt", ".md"};
    // Fewest bytes first, yet the tie at 300 still puts .c before .txt, as in the other direction.
    QTest::newRow("bytes, fewest first") << int(C::Bytes) << false << QStringList{".md", ".c", ".txt", ".JPG"};
    QTest::newRow("share goes with bytes") << int(C::Share) << false << QStringList{".md", ".c", ".txt", ".JPG"};
}

void TestReports::sortRows()
{
    QFETCH(int, column);
    QFETCH(bool, largestFirst);
    QFETCH(QStringList, order);
    // Two pairs tie on purpose: .md and .JPG on files, .c and .txt on bytes.
    std::vector<reports::ExtensionRow> rows{
        {QStringLiteral(".txt"), 3, 300},
        {QStringLiteral(".md"), 1, 10},
        {QStringLiteral(".JPG"), 1, 1000},
        {QStringLiteral(".c"), 5, 300},
    };
    reports::sortRows(rows, reports::Column(column), largestFirst);
    QStringList got;
    for (const reports::ExtensionRow &r : rows)
        got << r.extension;
    QCOMPARE(got, order);
}

void TestReports::summaryText()
{
    // The sizes give .txt 3000 + 4000 = 7000 of 10000 bytes (70,0), .png 1750 (17,5) and README
    // 1250 (12,5). lost.txt and lost.png are -1 and show up only in "Non letti".
    const QStringList names{"a.txt", "b.txt", "c.png", "README", "lost.txt", "lost.png"};
    const reports::Summary s =
        reports::summarize(*entriesOf(names), factsOf({3000, 4000, 1750, 1250, -1, -1}), optionsWith(false), {});
    const QString text = reports::summaryText(s);
    // The text ends with a newline. It is chopped off before splitting, so the split yields no
    // empty last row.
    QVERIFY(text.endsWith(u'\n'));
    QList<QStringList> table;
    for (const QString &line : text.chopped(1).split(u'\n'))
        table << line.split(u'\t');
    const QList<QStringList> expected{
        {"Estensione", "File", "Byte", "% dei byte"}, {".txt", "2", "7000", "70,0"},     {".png", "1", "1750", "17,5"},
        {"(senza estensione)", "1", "1250", "12,5"},  {"Totale", "4", "10000", "100,0"}, {"Non letti", "2", "", ""},
    };
    QCOMPARE(table, expected);

    // With nothing read, no share is a division by zero.
    const reports::Summary none =
        reports::summarize(*entriesOf({"x.bin"}), factsOf({-1}), optionsWith(false), QString());
    QCOMPARE(reports::summaryText(none),
             QStringLiteral("Estensione\tFile\tByte\t% dei byte\nTotale\t0\t0\t0,0\nNon letti\t1\t\t\n"));
}

void TestReports::groupedNumber_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("text");
    // Groups of three digits, counted from the right, are separated by '.'.
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("three digits") << qint64(999) << "999";
    QTest::newRow("four digits") << qint64(1000) << "1.000";
    QTest::newRow("millions") << qint64(1234567) << "1.234.567";
    QTest::newRow("six digits") << qint64(100000) << "100.000";
    QTest::newRow("negative") << qint64(-1234) << "-1.234";
    QTest::newRow("negative, three digits") << qint64(-999) << "-999";
    QTest::newRow("the largest") << std::numeric_limits<qint64>::max() << "9.223.372.036.854.775.807";
    // The smallest qint64 has no positive counterpart in qint64, so its sign cannot simply be
    // stripped before grouping.
    QTest::newRow("the smallest") << std::numeric_limits<qint64>::min() << "-9.223.372.036.854.775.808";
}

void TestReports::groupedNumber()
{
    QFETCH(qint64, n);
    QTEST(reports::groupedNumber(n), "text");
}

void TestReports::readableBytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "0 byte";
    QTest::newRow("below a KB") << qint64(512) << "512 byte";
    QTest::newRow("just below a KB") << qint64(1023) << "1023 byte";
    // Below 1024 the count is shown in bytes with no decimal; from 1024 it is KB with one decimal
    // and a comma.
    QTest::newRow("one KB") << qint64(1024) << "1,0 KB";
    QTest::newRow("a half") << qint64(1536) << "1,5 KB";
    // 1075 / 1024 is about 1.0498, which rounds to 1,0; 1076 / 1024 is about 1.0508, which rounds
    // to 1,1.
    QTest::newRow("rounds down just below .05") << qint64(1075) << "1,0 KB";
    QTest::newRow("rounds up from .05") << qint64(1076) << "1,1 KB";
    // 1048524 / 1024 is about 1023.949, which rounds to 1023,9. One byte more, 1023.9502 would
    // round to 1024,0, so the value moves up a unit: 1048525 / 1048576 is about 0.99995, shown as
    // 1,0 MB.
    QTest::newRow("the last that reads as KB") << qint64(1048524) << "1023,9 KB";
    QTest::newRow("would read 1024,0 KB: a MB") << qint64(1048525) << "1,0 MB";
    // 1288490189 / 2^30 is just over 1.2.
    QTest::newRow("GB") << qint64(1288490189) << "1,2 GB";
    QTest::newRow("the last that reads as GB") << qint64(1099457940684) << "1023,9 GB";
    QTest::newRow("would read 1024,0 GB: a TB") << qint64(1099457940685) << "1,0 TB";
    // 2^63 - 1 divided by 2^60 is just under 8, which rounds to 8,0 EB.
    QTest::newRow("the largest") << std::numeric_limits<qint64>::max() << "8,0 EB";
}

void TestReports::readableBytes()
{
    QFETCH(qint64, bytes);
    QTEST(reports::readableBytes(bytes), "text");
}

void TestReports::shareText_data()
{
    QTest::addColumn<qint64>("part");
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<QString>("text");
    // A whole of zero gives "0,0" whatever the part.
    QTest::newRow("no whole") << qint64(0) << qint64(0) << "0,0";
    QTest::newRow("a part of no whole") << qint64(5) << qint64(0) << "0,0";
    QTest::newRow("nothing of something") << qint64(0) << qint64(10) << "0,0";
    QTest::newRow("an eighth") << qint64(1) << qint64(8) << "12,5";
    QTest::newRow("a third, down") << qint64(1) << qint64(3) << "33,3";
    QTest::newRow("two thirds, up") << qint64(2) << qint64(3) << "66,7";
    // 1 / 2000 is exactly 0.05 percent and rounds up to 0,1. 1 / 2001 is about 0.04998 and rounds
    // down to 0,0.
    QTest::newRow("exactly half a tenth: up") << qint64(1) << qint64(2000) << "0,1";
    QTest::newRow("just below half a tenth: down") << qint64(1) << qint64(2001) << "0,0";
    // 9999 / 10000 is 99.99 percent, which rounds to 100,0.
    QTest::newRow("almost all, rounded to all") << qint64(9999) << qint64(10000) << "100,0";
    QTest::newRow("all") << qint64(10) << qint64(10) << "100,0";
    // Parts of 2^60 and wholes of 2^61 and 3 * 2^60, where part times 1000 is already beyond the
    // qint64 range.
    QTest::newRow("petabytes") << (qint64(1) << 60) << (qint64(1) << 61) << "50,0";
    QTest::newRow("petabytes, a third") << (qint64(1) << 60) << (qint64(3) << 60) << "33,3";
}

void TestReports::shareText()
{
    QFETCH(qint64, part);
    QFETCH(qint64, whole);
    QTEST(reports::shareText(part, whole), "text");
}

void TestReports::csvField_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("field");
    // Only ';', '"', a line feed or a carriage return brings quotes. Commas, blanks and non-ASCII
    // bytes stay as they are.
    QTest::newRow("plain") << QByteArray("a.txt") << QByteArray("a.txt");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("blanks and a comma stay plain") << QByteArray(" a, b ") << QByteArray(" a, b ");
    QTest::newRow("non-ASCII stays plain") << QByteArray("perché") << QByteArray("perché");
    QTest::newRow("separator") << QByteArray("a;b") << QByteArray("\"a;b\"");
    // Each inner quote is doubled, then the whole field is wrapped in quotes.
    QTest::newRow("quotes doubled") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("only a quote") << QByteArray("\"") << QByteArray("\"\"\"\"");
    QTest::newRow("line feed") << QByteArray("two\nlines") << QByteArray("\"two\nlines\"");
    QTest::newRow("carriage return") << QByteArray("cr\r") << QByteArray("\"cr\r\"");
}

void TestReports::csvField()
{
    QFETCH(QByteArray, text);
    // The output starts as "x;", so appendCsvField must add to what is there. sliced(2) keeps only
    // what it appended.
    QByteArray out("x;");
    reports::appendCsvField(out, text);
    QTEST(out.sliced(2), "field");
}

void TestReports::csvOfAWalk_data()
{
    QTest::addColumn<bool>("descend");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<bool>("hideAndNumber");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Names listed for every platform. Those the fixture cannot make on Windows drop out where the
    // wanted map is built.
    const QStringList root{"semi;colon.txt",  QString::fromUtf8("perché.txt"),
                           "readonly.md",     "UP.TXT",
                           "noext",           "quote\"d.txt",
                           "line\nbreak.log", "link.txt"};
    const QStringList below{"sub.d/inner.txt", "sub.d/deeper/x.csv"};
    QTest::newRow("the tree") << true << false << false << QString() << root + below;
    QTest::newRow("the folder alone") << false << false << false << QString() << root;
    // With case kept, ".txt" passes neither "UP.TXT" nor "x.csv" and "readonly.md".
    QTest::newRow("filtered, case kept") << true << false << false << QStringLiteral(".txt")
                                         << QStringList{"semi;colon.txt", QString::fromUtf8("perché.txt"),
                                                        "quote\"d.txt", "link.txt", "sub.d/inner.txt"};
    QTest::newRow("filtered, case folded")
        << true << true << false << QStringLiteral(".txt")
        << QStringList{"semi;colon.txt", QString::fromUtf8("perché.txt"), "UP.TXT", "quote\"d.txt", "link.txt",
                       "sub.d/inner.txt"};
    // One flag sets both hidden extensions and numbering. Neither changes the rows nor how ".md"
    // matches.
    QTest::newRow("hidden extensions and numbers change neither rows nor filter")
        << true << false << true << QStringLiteral(".md") << QStringList{"readonly.md"};
    // "sub" is part of folder names only, and no file name holds it, so only the header remains.
    QTest::newRow("a folder's name does not pass the filter")
        << true << false << false << QStringLiteral("sub") << QStringList{};
}

void TestReports::csvOfAWalk()
{
    QFETCH(bool, descend);
    QFETCH(bool, fold);
    QFETCH(bool, hideAndNumber);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    // Offsets that are not zero, one of them summer time's.
    const char *zone = canUseZone("Europe/Rome") ? "Europe/Rome" : "UTC";
    const ZoneScope inZone(zone);

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/root");
    QVERIFY(QDir().mkpath(root));
    const QList<FixtureFile> fixture = csvFixture();
    makeCsvFixture(root, fixture);
    // QVERIFY inside makeCsvFixture only returns from that helper, so a failure there is caught
    // here before the walk.
    if (QTest::currentTestFailed())
        return;
    // Only the fixture files named in the row's expected list, keyed by path. On Windows, names
    // the fixture never made simply never enter.
    QMap<QString, FixtureFile> wanted;
    for (const FixtureFile &f : fixture)
        if (expected.contains(f.path))
            wanted.insert(f.path, f);

    const fs::FolderContents contents = walked(root, descend);
    QVERIFY(contents.facts);
    const QByteArray csv =
        csvOf(*contents.files, *contents.facts, optionsWith(fold, hideAndNumber, hideAndNumber), filter);
    // Every export starts with the byte-order mark, the header and a CRLF, whatever filter is
    // applied.
    QVERIFY(csv.startsWith(QByteArray(reports::CsvBom) + reports::CsvHeader + "\r\n"));
    const QString csvPath = dir.path() + QStringLiteral("/out.csv");
    // The bytes go through writeWholeFile, and the file must then hold them unchanged before
    // Python reads it.
    const reports::WholeFile written =
        reports::writeWholeFile(csvPath, [&](const reports::Writer &write) { return write(csv); });
    QCOMPARE(int(written.outcome), int(reports::WholeFile::Outcome::Written));
    QCOMPARE(readFile(csvPath), csv);

    // Another program's reading of it: Python's csv module.
    QString why;
    const QJsonObject read = pythonReads(csvPath, &why);
    // QSKIP ends the test here, so the readSavedListing checks further down run only where python3
    // is found.
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(read.value(QStringLiteral("bom")).toBool());
    const QJsonArray rows = read.value(QStringLiteral("rows")).toArray();
    const QJsonArray times = read.value(QStringLiteral("times")).toArray();
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.first().toVariant().toStringList(),
             QStringList({"Percorso", "Nome", "Estensione", "Byte", "Modificato", "Attributi"}));
    // The row count must match. Rows repeated in place of others are caught by the "twice" check
    // below.
    QCOMPARE(rows.size() - 1, wanted.size());
    QStringList seen;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList row = rows[r].toVariant().toStringList();
        QCOMPARE(row.size(), 6);
        const QString path = row[0];
        QVERIFY2(wanted.contains(path), qPrintable(QStringLiteral("unexpected row: ") + path));
        QVERIFY2(!seen.contains(path), qPrintable(QStringLiteral("twice: ") + path));
        seen << path;
        const FixtureFile &f = wanted[path];
        const QString name = path.section(u'/', -1);
        QCOMPARE(row[1], name);
        // The extension column is the text after the last dot, without the dot: "semi;colon.txt"
        // gives "txt", and "noext" gives an empty field.
        QCOMPARE(row[2], name.contains(u'.') ? name.section(u'.', -1) : QString());
        QCOMPARE(row[3], QString::number(f.size));
        // The program's own parser must give back the fixture's seconds. The next line checks that
        // Python's datetime agrees; its JSON number arrives as a double.
        QCOMPARE(reports::parseIsoTime(row[4].toUtf8()), std::optional<qint64>(f.modified));
        QCOMPARE(qint64(times[r - 1].toDouble()), f.modified);
        // The offset is the zone's at that moment.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(f.modified, Qt::UTC);
        // right(6) is the "+HH:MM" suffix, checked against the zone's offset at that instant. A
        // summer time in Rome gives "+02:00".
        QCOMPARE(row[4].right(6), offsetText(QTimeZone(QByteArray(zone)).offsetFromUtc(at)));
        QCOMPARE(row[5], f.attributes);
    }

    // And the program's own reading of it, for a comparison later.
    const auto back = reports::readSavedListing(csv);
    QVERIFY2(std::holds_alternative<SavedListing>(back), qPrintable(refusal(back)));
    const SavedListing &saved = std::get<SavedListing>(back);
    QCOMPARE(int(saved.kind), int(SavedListing::Kind::Csv));
    QCOMPARE(textsOf(saved.entries), seen);
    for (size_t k = 0; k < saved.entries.size(); ++k) {
        QCOMPARE(saved.sizes[k], wanted[seen[qsizetype(k)]].size);
        QCOMPARE(saved.times[k], wanted[seen[qsizetype(k)]].modified);
    }
}

void TestReports::csvStopsWhenTheSinkRefuses()
{
    // Enough rows for more than one piece.
    QStringList names;
    // 4000 rows are many times the bytes of one short row, so the export must hand them over in
    // more than one piece.
    for (int i = 0; i < 4000; ++i)
        names << QStringLiteral("a-rather-long-file-name-%1.txt").arg(i, 5, 10, QChar(u'0'));
    const auto entries = entriesOf(names);
    const std::vector<fs::ListedFacts> facts(size_t(names.size()), fs::ListedFacts{1, 0, 0});

    int pieces = 0;
    // The sink refuses the first piece. writeCsv must stop there and report failure, so it is
    // called exactly once.
    QVERIFY(!reports::writeCsv(*entries, facts, {}, {}, [&](const QByteArray &) {
        ++pieces;
        return false;
    }));
    QCOMPARE(pieces, 1);

    // Taken whole, the pieces make every row once.
    QByteArray all;
    pieces = 0;
    QVERIFY(reports::writeCsv(*entries, facts, {}, {}, [&](const QByteArray &piece) {
        ++pieces;
        all += piece;
        return true;
    }));
    // More than one piece shows the stop above really came before the end. Joined, the pieces must
    // still read back as every name once, in order.
    QVERIFY(pieces > 1);
    const auto back = reports::readSavedListing(all);
    QVERIFY(std::holds_alternative<SavedListing>(back));
    QCOMPARE(textsOf(std::get<SavedListing>(back).entries), names);
}

void TestReports::isoTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QByteArray>("text");
    // The first three rows use UTC, so they run wherever the tests do; the named zones are skipped
    // where canUseZone refuses them.
    QTest::newRow("the epoch") << QByteArray("UTC") << qint64(0) << QByteArray("1970-01-01T00:00:00+00:00");
    QTest::newRow("a second before it") << QByteArray("UTC") << qint64(-1) << QByteArray("1969-12-31T23:59:59+00:00");
    QTest::newRow("1900") << QByteArray("UTC") << qint64(-2208988800) << QByteArray("1900-01-01T00:00:00+00:00");
    QTest::newRow("Rome, winter") << QByteArray("Europe/Rome") << qint64(1700000000)
                                  << QByteArray("2023-11-14T23:13:20+01:00");
    QTest::newRow("Rome, summer") << QByteArray("Europe/Rome") << qint64(1720000000)
                                  << QByteArray("2024-07-03T11:46:40+02:00");
    QTest::newRow("Rome, before 1970") << QByteArray("Europe/Rome") << qint64(-100000000)
                                       << QByteArray("1966-10-31T15:13:20+01:00");
    QTest::newRow("Rome, a second before the epoch")
        << QByteArray("Europe/Rome") << qint64(-1) << QByteArray("1970-01-01T00:59:59+01:00");
    QTest::newRow("Rome, the last second of winter time")
        << QByteArray("Europe/Rome") << qint64(1616893199) << QByteArray("2021-03-28T01:59:59+01:00");
    // 1616893199 and 1616893200 are one second apart, yet the clock jumps from 01:59:59 to
    // 03:00:00 as the offset goes from +01:00 to +02:00.
    QTest::newRow("Rome, the first of summer time")
        << QByteArray("Europe/Rome") << qint64(1616893200) << QByteArray("2021-03-28T03:00:00+02:00");
    // The hour that comes twice in autumn: only the offset tells the two apart.
    QTest::newRow("Rome, 2:00 the first time")
        << QByteArray("Europe/Rome") << qint64(1635638400) << QByteArray("2021-10-31T02:00:00+02:00");
    // 3600 seconds after the row above, the same 02:00:00 is shown again, and only "+01:00" tells
    // it apart.
    QTest::newRow("Rome, 2:00 the second time")
        << QByteArray("Europe/Rome") << qint64(1635642000) << QByteArray("2021-10-31T02:00:00+01:00");
    // Offsets that are not whole hours: -03:30 and +05:45 both need offsetText's minutes.
    QTest::newRow("west, half an hour") << QByteArray("America/St_Johns") << qint64(1700000000)
                                        << QByteArray("2023-11-14T18:43:20-03:30");
    QTest::newRow("east, three quarters")
        << QByteArray("Asia/Kathmandu") << qint64(1700000000) << QByteArray("2023-11-15T03:58:20+05:45");
    // Rome kept its local mean time, 49 min 56 s ahead, until 1893: no offset of whole minutes.
    QTest::newRow("Rome's local mean time, in universal time")
        << QByteArray("Europe/Rome") << qint64(-3000000000) << QByteArray("1874-12-07T18:40:00+00:00");
}

void TestReports::isoTimeOutsideFourDigitYears()
{
    const ZoneScope inZone("UTC");
    // The first second of the year 10000 in UTC. One second before it is still written, in four
    // digits.
    const qint64 year10000 = 253402300800;
    // An instant outside four-digit years gives no text at all.
    QCOMPARE(reports::isoTime(year10000), QByteArray());
    QCOMPARE(reports::isoTime(year10000 - 1), QByteArray("9999-12-31T23:59:59+00:00"));
    // Such a file's row keeps its size, and reads back with its time unknown.
    const auto names = entriesOf({"futuro.txt"});
    std::vector<fs::ListedFacts> facts(1);
    facts[0].size = 10;
    facts[0].modified = year10000;
    QByteArray csv;
    QVERIFY(reports::writeCsv(*names, facts, {}, {}, [&](const QByteArray &piece) {
        csv += piece;
        return true;
    }));
    // The row keeps its size of 10. The last two fields are the empty time and the empty
    // attributes.
    QVERIFY(csv.endsWith("\r\nfuturo.txt;futuro.txt;txt;10;;\r\n"));
    const auto read = reports::readSavedListing(csv);
    QVERIFY2(std::holds_alternative<SavedListing>(read), qPrintable(refusal(read)));
    QCOMPARE(std::get<SavedListing>(read).sizes, std::vector<qint64>{10});
    // The empty time is read as SavedListing::UnknownTime, not as an error and not as 0.
    QCOMPARE(std::get<SavedListing>(read).times, std::vector<qint64>{SavedListing::UnknownTime});
}

void TestReports::isoTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint64, seconds);
    QFETCH(QByteArray, text);
    if (!canUseZone(zone))
        QSKIP("this zone cannot be set here");
    const ZoneScope inZone(zone.constData());
    QCOMPARE(reports::isoTime(seconds), text);
    // The text must parse back to the same second. In the autumn rows this depends on the offset,
    // since the clock reads 02:00:00 twice.
    QCOMPARE(reports::parseIsoTime(text), std::optional<qint64>(seconds));
    // As another reader of ISO 8601 takes it.
    QCOMPARE(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toSecsSinceEpoch(), seconds);
}

void TestReports::isoTimeRoundTrip_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("Rome") << QByteArray("Europe/Rome");
    QTest::newRow("St John's") << QByteArray("America/St_Johns");
    QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu");
    QTest::newRow("Sydney") << QByteArray("Australia/Sydney");
}

void TestReports::isoTimeRoundTrip()
{
    QFETCH(QByteArray, zone);
    if (!canUseZone(zone))
        QSKIP("this zone cannot be set here");
    const ZoneScope inZone(zone.constData());
    // From 1850 (before the zones' standard times, when offsets had seconds) to 2037, a step that
    // lands on every hour of the day and every day of the year.
    for (qint64 t = -3786825600; t < 2145916800; t += 5 * 86400 + 3601) {
        const QByteArray text = reports::isoTime(t);
        QVERIFY2(reports::parseIsoTime(text) == t, text.constData());
    }
}

void TestReports::parseIsoTime_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("Z") << QByteArray("1970-01-01T00:00:00Z") << true << qint64(0);
    QTest::newRow("+00:00") << QByteArray("1970-01-01T00:00:00+00:00") << true << qint64(0);
    // Midnight at -05:00 is 05:00 UTC, 5 * 3600 = 18000 seconds after the epoch.
    QTest::newRow("west of Greenwich") << QByteArray("1970-01-01T00:00:00-05:00") << true << qint64(18000);
    QTest::newRow("east, with minutes") << QByteArray("1970-01-01T05:45:00+05:45") << true << qint64(0);
    // The fraction is cut, not rounded: .999 after second 1 still gives 1.
    QTest::newRow("a fraction, not kept") << QByteArray("1970-01-01T00:00:01.999Z") << true << qint64(1);
    // Noon at +01:00 is 11:00 UTC on 29 February 2000, a leap year as a multiple of 400.
    QTest::newRow("a leap day") << QByteArray("2000-02-29T12:00:00+01:00") << true << qint64(951822000);
    QTest::newRow("1900") << QByteArray("1900-01-01T00:00:00Z") << true << qint64(-2208988800);
    QTest::newRow("the year 1") << QByteArray("0001-01-01T00:00:00Z") << true << qint64(-62135596800);
    QTest::newRow("no zone") << QByteArray("1970-01-01T00:00:00") << false << qint64(0);
    QTest::newRow("a blank for T") << QByteArray("1970-01-01 00:00:00Z") << false << qint64(0);
    QTest::newRow("month 13") << QByteArray("1970-13-01T00:00:00Z") << false << qint64(0);
    QTest::newRow("30 February") << QByteArray("2026-02-30T00:00:00Z") << false << qint64(0);
    // 1900 is a multiple of 100 but not of 400, so it has no 29 February.
    QTest::newRow("29 February of a common year") << QByteArray("1900-02-29T00:00:00Z") << false << qint64(0);
    QTest::newRow("31 April") << QByteArray("2026-04-31T00:00:00Z") << false << qint64(0);
    QTest::newRow("day 0") << QByteArray("1970-01-00T00:00:00Z") << false << qint64(0);
    QTest::newRow("hour 24") << QByteArray("1970-01-01T24:00:00Z") << false << qint64(0);
    QTest::newRow("offset without colon") << QByteArray("1970-01-01T00:00:00+0100") << false << qint64(0);
    // Offsets must stay below 24 hours, and they need the colon, as the row above shows.
    QTest::newRow("offset of 24 hours") << QByteArray("1970-01-01T00:00:00+24:00") << false << qint64(0);
    QTest::newRow("something after Z") << QByteArray("1970-01-01T00:00:00Zx") << false << qint64(0);
    QTest::newRow("a blank at the end") << QByteArray("1970-01-01T00:00:00+01:00 ") << false << qint64(0);
    QTest::newRow("a letter in the year") << QByteArray("197a-01-01T00:00:00Z") << false << qint64(0);
    // A time needs a zone even with a fraction; the fraction cannot stand in for one.
    QTest::newRow("a fraction and nothing else") << QByteArray("1970-01-01T00:00:00.5") << false << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << qint64(0);
}

void TestReports::parseIsoTime()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(qint64, seconds);
    const std::optional<qint64> got = reports::parseIsoTime(text);
    QCOMPARE(got.has_value(), valid);
    // The expected seconds are compared only on rows marked valid.
    if (valid)
        QCOMPARE(*got, seconds);
}

void TestReports::readSavedLines_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("plain");
    const int names = int(SavedListing::Kind::Names), paths = int(SavedListing::Kind::Paths);
    // Plain names are kept whole, inner blanks included. With no numbering, plain stays empty.
    QTest::newRow("names, LF") << QByteArray("a.txt\nb c.txt\n") << names << QStringList{"a.txt", "b c.txt"}
                               << QStringList{};
    QTest::newRow("names, CR LF") << QByteArray("a.txt\r\nb c.txt\r\n") << names << QStringList{"a.txt", "b c.txt"}
                                  << QStringList{};
    QTest::newRow("no line end at the end")
        << QByteArray("a.txt\nb.txt") << names << QStringList{"a.txt", "b.txt"} << QStringList{};
    QTest::newRow("a tab and non-ASCII kept")
        << QByteArray("a\tb.txt\nperché.txt\n") << names << QStringList{"a\tb.txt", QString::fromUtf8("perché.txt")}
        << QStringList{};

    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("f%1.txt").arg(i);
    QStringList numberedTwelve;
    for (int i = 1; i <= 12; ++i)
        numberedTwelve << QStringLiteral("%1 - f%1.txt").arg(i);
    // Built with numbering and groups of ten, as the window would build it.
    const QByteArray built = listingText(entriesOf(twelve), true);
    // What the window writes: the blank line after the tenth is there to be skipped.
    QVERIFY(built.contains("10 - f10.txt\r\n\r\n11 - f11.txt"));
    // The entries keep their numbers; plain holds the same twelve names with the numbers stripped
    // and the blank line gone.
    QTest::newRow("numbered, a blank line after the tenth") << built << names << numberedTwelve << twelve;
    QTest::newRow("numbered, LF") << QByteArray(built).replace("\r\n", "\n") << names << numberedTwelve << twelve;
    // The first number keeps its zeros as typed ("0099"); the next is written plainly as "100",
    // and both are recognised as the numbering.
    QTest::newRow("numbered from a start typed with zeros")
        << listingText(entriesOf({"a", "b"}), true, QStringLiteral("0099")) << names
        << QStringList{"0099 - a", "100 - b"} << QStringList{"a", "b"};
    // Numbers may run from -1 through 0. Only the first " - " is stripped, so "1 - c - d" keeps "c
    // - d".
    QTest::newRow("numbered across zero")
        << QByteArray("-1 - a\n0 - b\n1 - c - d\n") << names << QStringList{"-1 - a", "0 - b", "1 - c - d"}
        << QStringList{"a", "b", "c - d"};
    // "02" is not how the number after "01" is written, as the "0099" row shows, so these lines
    // stay names and plain stays empty.
    QTest::newRow("track numbers are not the numbering")
        << QByteArray("01 - Intro.mp3\n02 - Song.mp3\n") << names << QStringList{"01 - Intro.mp3", "02 - Song.mp3"}
        << QStringList{};
    // 1 then 3 is not a run, so neither line is taken as numbered.
    QTest::newRow("numbers that skip are not the numbering")
        << QByteArray("1 - a\n3 - b\n") << names << QStringList{"1 - a", "3 - b"} << QStringList{};
    QTest::newRow("the largest number, then a small one") // no overflow in checking that they run on
        << QByteArray("9223372036854775807 - a\n1 - b\n") << names << QStringList{"9223372036854775807 - a", "1 - b"}
        << QStringList{};
    // Every line must carry the numbering; one line without it leaves the others as names too.
    QTest::newRow("one line numbered, one not")
        << QByteArray("1 - a\nb\n") << names << QStringList{"1 - a", "b"} << QStringList{};
    // treeShown gives the path as a tree listing shows it, and the saved line uses that form.
    const QString sub = treeShown(QStringLiteral("sub/a.txt"));
    // A line reaching into a folder makes the listing one of relative paths.
    QTest::newRow("relative paths") << (QStringLiteral("top.txt\n") + sub + u'\n').toUtf8() << paths
                                    << QStringList{"top.txt", sub} << QStringList{};
    QTest::newRow("numbered relative paths") << listingText(treeOf({"top.txt", "sub/a.txt"}), true) << paths
                                             << QStringList{"1 - top.txt", "2 - " + sub} << QStringList{"top.txt", sub};
}

void TestReports::readSavedLines()
{
    QFETCH(QByteArray, data);
    const auto read = reports::readSavedListing(data);
    QVERIFY2(std::holds_alternative<SavedListing>(read), qPrintable(refusal(read)));
    const SavedListing &saved = std::get<SavedListing>(read);
    QTEST(int(saved.kind), "kind");
    QTEST(textsOf(saved.entries), "entries");
    QTEST(textsOf(saved.plain), "plain");
    // Listings made of lines carry no facts, so a comparison with them cannot report a change.
    QVERIFY(saved.sizes.empty() && saved.times.empty());
}

void TestReports::readSavedCsv_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<bool>("subfolders"); // a path reaches into one: the tree is compared
    // A CSV export's first line, with the byte-order mark in front, reused by every row below.
    const QByteArray head = QByteArray(reports::CsvBom) + reports::CsvHeader + "\r\n";
    // 01:00 at +01:00 is the epoch, so the time reads 0.
    QTest::newRow("one row") << head + "a.txt;a.txt;txt;12;1970-01-01T01:00:00+01:00;\r\n"
                             << QStringList{"a.txt"} << QList<qint64>{12} << QList<qint64>{0} << false;
    // The quoted path holds ';', a doubled quote and a CRLF, all of which must come back as they
    // were. The second row's time is one second before the epoch, giving -1. Whether a path
    // reaches into a sub-folder depends on fs::ShownSeparator being '/'.
    QTest::newRow("quoted fields") << head
            + "\"sub/x;y\"\"z\r\nw.txt\";\"x;y\"\"z\r\nw.txt\";txt;5;2000-01-01T00:00:00Z;sola lettura\r\n"
              "b;b;;0;1969-12-31T23:59:59Z;\"nascosto, collegamento\"\r\n"
                                   << QStringList{"sub/x;y\"z\r\nw.txt", "b"} << QList<qint64>{5, 0}
                                   << QList<qint64>{946684800, -1} << (fs::ShownSeparator == u'/');
    // An empty size reads as -1; with no time given either, the time reads 0.
    QTest::newRow("a file whose facts were not read")
        << head + "u.txt;u.txt;txt;;;\r\n"
        << QStringList{"u.txt"} << QList<qint64>{-1} << QList<qint64>{0} << false;
    // Neither the byte-order mark nor CRLF is required. A blank line is skipped and the last line
    // needs no line end.
    QTest::newRow("without the byte-order mark, LF, a blank line, no last line end")
        << QByteArray(reports::CsvHeader) + "\na;a;;1;1970-01-01T00:00:02Z;\n\nb;b;;2;1970-01-01T00:00:03Z;"
        << QStringList{"a", "b"} << QList<qint64>{1, 2} << QList<qint64>{2, 3} << false;
    // A size with an empty time reads the time as UnknownTime, the form isoTime leaves for years
    // past four digits.
    QTest::newRow("a size without a time: one no four-digit year holds")
        << head + "a;a;;7;;\r\n"
        << QStringList{"a"} << QList<qint64>{7} << QList<qint64>{SavedListing::UnknownTime} << false;
    QTest::newRow("the header alone") << head << QStringList{} << QList<qint64>{} << QList<qint64>{} << false;
}

void TestReports::readSavedCsv()
{
    QFETCH(QByteArray, data);
    const auto read = reports::readSavedListing(data);
    QVERIFY2(std::holds_alternative<SavedListing>(read), qPrintable(refusal(read)));
    const SavedListing &saved = std::get<SavedListing>(read);
    QCOMPARE(int(saved.kind), int(SavedListing::Kind::Csv));
    QTEST(saved.hasSubfolders(), "subfolders");
    QTEST(textsOf(saved.entries), "entries");
    QTEST(QList<qint64>(saved.sizes.begin(), saved.sizes.end()), "sizes");
    QTEST(QList<qint64>(saved.times.begin(), saved.times.end()), "times");
}

void TestReports::refused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("why");
    const QByteArray head = QByteArray(reports::CsvBom) + reports::CsvHeader + "\r\n";
    const QByteArray good = "a;a;;1;1970-01-01T00:00:00Z;\r\n";
    // Each expected text is a part of the reason; refused also checks that every reason starts
    // with "Il file ".
    QTest::newRow("empty") << QByteArray() << "è vuoto";
    QTest::newRow("only blank lines") << QByteArray("\n\r\n\n") << "non contiene nessun nome";
    // The length 13 is given because the literal holds a NUL byte, which would otherwise end the
    // array.
    QTest::newRow("binary") << QByteArray("a.txt\n\0b.txt\n", 13) << "dati binari";
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9.txt\n") << "UTF-8";
    QTest::newRow("a control character") << QByteArray("a.txt\nb\x01.txt\n") << "la riga 2 contiene caratteri";
    // A single line of 40000 bytes with no line end is refused as too long.
    QTest::newRow("a line longer than any name") << QByteArray(40000, 'a') << "la riga 1 è troppo lunga";
    // A byte-order mark makes the file a CSV, so names after it are refused for their first line.
    QTest::newRow("a byte-order mark and names") << QByteArray(reports::CsvBom) + "a.txt\nb.txt\n"
                                                 << "la prima riga non è \"Percorso;Nome";
    QTest::newRow("five fields") << head + good + "a;a;;1;1970-01-01T00:00:00Z\r\n"
                                 << "alla riga 3 ci sono 5 campi invece di 6";
    QTest::newRow("seven fields") << head + "a;a;;1;1970-01-01T00:00:00Z;;\r\n"
                                  << "alla riga 2 ci sono 7 campi invece di 6";
    QTest::newRow("a quote left open") << head + good + "\"a;a;;1;1970-01-01T00:00:00Z;\r\n"
                                       << "alla riga 3 un campo tra virgolette non si chiude";
    QTest::newRow("a bad date") << head + "a;a;;1;1970-01-01;\r\n"
                                << "la data non è in formato ISO 8601";
    QTest::newRow("a date out of the calendar") << head + "a;a;;1;1970-13-01T00:00:00Z;\r\n"
                                                << "ISO 8601";
    QTest::newRow("bytes not a number") << head + "a;a;;12a;1970-01-01T00:00:00Z;\r\n"
                                        << "i byte non sono un numero: \"12a\"";
    QTest::newRow("negative bytes") << head + "a;a;;-1;1970-01-01T00:00:00Z;\r\n"
                                    << "i byte non sono un numero";
    // Twenty digits go beyond qint64, so they are refused like any other non-number.
    QTest::newRow("bytes past 64 bits") << head + "a;a;;99999999999999999999;1970-01-01T00:00:00Z;\r\n"
                                        << "i byte non sono un numero";
    QTest::newRow("no path") << head + ";a;;1;1970-01-01T00:00:00Z;\r\n"
                             << "manca il percorso";
}

void TestReports::refused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, why);
    const auto read = reports::readSavedListing(data);
    QVERIFY(std::holds_alternative<QString>(read));
    const QString &text = std::get<QString>(read);
    // Every reason starts with "Il file " and must contain the row's expected part.
    QVERIFY2(text.startsWith(QStringLiteral("Il file ")), qPrintable(text));
    QVERIFY2(text.contains(why), qPrintable(text));
}

// The styles of a saved listing a comparison reads.
enum class Saved { Names, Numbered, Paths, NumberedPaths, Csv, FolderCsv };

void TestReports::compareAfterChanges_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("start");
    QTest::newRow("names") << int(Saved::Names) << QString();
    QTest::newRow("numbered names") << int(Saved::Numbered) << QString();
    QTest::newRow("numbered from a start typed with zeros") << int(Saved::Numbered) << QStringLiteral("0099");
    QTest::newRow("numbered from below zero") << int(Saved::Numbered) << QStringLiteral("-3");
    // The first number is the start as typed, blanks and sign kept.
    QTest::newRow("numbered from a start typed with a sign") << int(Saved::Numbered) << QStringLiteral("+5");
    QTest::newRow("numbered from a start typed with blanks") << int(Saved::Numbered) << QStringLiteral(" 7 ");
    QTest::newRow("relative paths") << int(Saved::Paths) << QString();
    QTest::newRow("numbered relative paths") << int(Saved::NumberedPaths) << QString();
    QTest::newRow("CSV") << int(Saved::Csv) << QString();
    // Exported from the folder alone: compared with the folder alone, its sub-folders not new.
    QTest::newRow("CSV of one folder") << int(Saved::FolderCsv) << QString();
}

void TestReports::compareAfterChanges()
{
    QFETCH(int, style);
    QFETCH(QString, start);
    const Saved how = Saved(style);
    // These styles save a walk that went into sub-folders; every other style saves the folder
    // alone.
    const bool tree = how == Saved::Paths || how == Saved::NumberedPaths || how == Saved::Csv;
    // Only CSV styles carry sizes and times, so only they can report changed files.
    const bool csv = how == Saved::Csv || how == Saved::FolderCsv;

    QTemporaryDir dir;
    const QString root = dir.path();
    QStringList made{"gone.txt", "grow.txt", "touched.txt", "sub/inner.txt", "sub/gone2.txt"};
    // Ten more files make more than ten lines, so numbered styles include the blank line after the
    // tenth.
    for (int i = 1; i <= 10; ++i) // more than ten lines: a numbered list has its blank line
        made << QStringLiteral("k%1.txt").arg(i, 2, 10, QChar(u'0'));
    testing::makeFiles(root, made);
    // Every file gets the same time, so only the deliberate changes below differ from what was
    // saved.
    for (const QString &m : made)
        setModified(root + u'/' + m, 1600000000);

    const fs::FolderContents before = walked(root, tree);
    QByteArray saved;
    switch (how) {
    // Names are saved with LF while Paths keeps CRLF, so the comparisons run over both kinds of
    // line end.
    case Saved::Names: saved = listingText(before.files, false).replace("\r\n", "\n"); break;
    case Saved::Numbered: saved = listingText(before.files, true, start); break;
    case Saved::Paths: saved = listingText(before.files, false); break;
    case Saved::NumberedPaths: saved = listingText(before.files, true).replace("\r\n", "\n"); break;
    case Saved::Csv:
    // Both CSV styles export the first walk with its facts; FolderCsv's walk did not descend.
    case Saved::FolderCsv: saved = csvOf(*before.files, *before.facts); break;
    }

    QVERIFY(QFile::remove(root + QStringLiteral("/gone.txt")));
    QVERIFY(QFile::remove(root + QStringLiteral("/sub/gone2.txt")));
    // One new file at the top and one in sub, to show whether the second walk reached into sub.
    testing::makeFiles(root, {"new.txt", "sub/new2.txt"});
    {
        QFile grow(root + QStringLiteral("/grow.txt"));
        QVERIFY(grow.open(QIODevice::Append));
        grow.write("more");
    }
    // Four bytes are appended and the old time is set back, so only the size differs.
    setModified(root + QStringLiteral("/grow.txt"), 1600000000); // the size alone tells
    setModified(root + QStringLiteral("/touched.txt"), 1600000100); // the time alone tells

    const auto read = reports::readSavedListing(saved);
    QVERIFY2(std::holds_alternative<SavedListing>(read), qPrintable(refusal(read)));
    const SavedListing &listing = std::get<SavedListing>(read);
    QCOMPARE(listing.hasSubfolders(), tree);
    // The folder is walked again as deep as the listing reaches, reading facts only for CSV.
    const fs::FolderContents now = walked(root, listing.hasSubfolders(), csv);
    // Without facts the comparison has nothing to call changed, so c.changed must be empty for the
    // line styles.
    const reports::Comparison c = reports::compareListing(listing, *now.files, csv ? now.facts.get() : nullptr);

    QCOMPARE(c.added, tree ? QStringList({"new.txt", treeShown("sub/new2.txt")}) : QStringList{"new.txt"});
    QCOMPARE(c.removed, tree ? QStringList({"gone.txt", treeShown("sub/gone2.txt")}) : QStringList{"gone.txt"});
    QCOMPARE(c.changed, csv ? QStringList({"grow.txt", "touched.txt"}) : QStringList{});
    // Each line reaches its own file.
    QCOMPARE(qsizetype(c.addedEntries.size()), c.added.size());
    // Each index in addedEntries and changedEntries points into now.files at the file the name
    // came from.
    for (qsizetype k = 0; k < c.added.size(); ++k)
        QCOMPARE(now.files->shown(c.addedEntries[size_t(k)]), c.added[k]);
    QCOMPARE(qsizetype(c.changedEntries.size()), c.changed.size());
    for (qsizetype k = 0; k < c.changed.size(); ++k)
        QCOMPARE(now.files->shown(c.changedEntries[size_t(k)]), c.changed[k]);
}

void TestReports::compareInAnyOrder_data()
{
    // The saved lines, each a number naming the file "fN.txt"; the files now, the same way.
    QTest::addColumn<QList<int>>("saved");
    QTest::addColumn<QList<int>>("now");
    QList<int> hundred;
    for (int i = 0; i < 100; ++i)
        hundred << i;
    // Every list holds whole numbers standing for "fN.txt"; expected results are worked out from
    // the lists themselves.
    QList<int> reversed(hundred.rbegin(), hundred.rend());
    QList<int> everyOther, manyNew, shuffled = hundred;
    for (int i = 0; i < 100; i += 2)
        everyOther << i;
    // Keeps 0, 10, ..., 90 and replaces the other ninety with 1000 + i, none of them saved.
    for (int i = 0; i < 100; ++i)
        manyNew << (i % 10 == 0 ? i : 1000 + i);
    // Reverses positions 20 to 59, a run of forty out of order in the middle.
    std::reverse(shuffled.begin() + 20, shuffled.begin() + 60);
    QTest::newRow("the same") << hundred << hundred;
    QTest::newRow("in the opposite order") << reversed << hundred;
    QTest::newRow("half of them gone") << hundred << everyOther;
    QTest::newRow("half of them new") << everyOther << hundred;
    QTest::newRow("a run moved") << shuffled << hundred;
    QTest::newRow("nine in ten new") << hundred << manyNew;
    // 2 is saved three times and matches its one file. Only 4 is new and only 50 is gone.
    QTest::newRow("a line saved twice") << QList<int>{1, 2, 2, 3, 50, 2} << QList<int>{1, 2, 3, 4};
    QTest::newRow("nothing now") << hundred << QList<int>{};
}

// Where the lines and the files part, and however they are ordered, each line finds its file by
// its text alone, and each file not named is new.
void TestReports::compareInAnyOrder()
{
    QFETCH(QList<int>, saved);
    QFETCH(QList<int>, now);
    auto name = [](int i) { return QStringLiteral("f%1.txt").arg(i); };
    QByteArray text;
    for (int i : saved)
        text += name(i).toUtf8() + '\n';
    QStringList files;
    for (int i : now)
        files << name(i);
    const auto read = reports::readSavedListing(text);
    QVERIFY(std::holds_alternative<SavedListing>(read));
    const reports::Comparison c = reports::compareListing(std::get<SavedListing>(read), *entriesOf(files), nullptr);
    // The expected lists follow each side's own order: added as the files now come, removed as the
    // lines were saved.
    QStringList added, removed;
    for (int i : now)
        if (!saved.contains(i))
            added << name(i);
    for (int i : saved)
        if (!now.contains(i))
            removed << name(i);
    QCOMPARE(c.added, added);
    QCOMPARE(c.removed, removed);
    QCOMPARE(qsizetype(c.addedEntries.size()), added.size());
}

void TestReports::compareNamesThatLookNumbered_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    const QByteArray dashed("1 - a.txt\n2 - b.txt\n3 - c.txt\n");
    // Files really named with a number in front: the lines match them whole, so nothing is added
    // or gone.
    QTest::newRow("the names themselves")
        << QStringList{"1 - a.txt", "2 - b.txt", "3 - c.txt"} << dashed << QStringList{} << QStringList{};
    QTest::newRow("the names themselves, one gone, one new")
        << QStringList{"1 - a.txt", "3 - c.txt", "4 - d.txt"} << dashed << QStringList{"4 - d.txt"}
        << QStringList{"2 - b.txt"};
    // The lines match whole names, so "a.txt" alone, not named by any line, is new.
    QTest::newRow("the names themselves, with one file named as a line's rest")
        << QStringList{"1 - a.txt", "2 - b.txt", "3 - c.txt", "a.txt"} << dashed << QStringList{"a.txt"}
        << QStringList{};
    // Here the files have no prefix, so the lines are read as numbered names and match "a.txt" to
    // "c.txt".
    QTest::newRow("numbered names") << QStringList{"a.txt", "b.txt", "c.txt"} << dashed << QStringList{}
                                    << QStringList{};
    QTest::newRow("numbered names, one gone")
        << QStringList{"a.txt", "c.txt"} << dashed << QStringList{} << QStringList{"b.txt"};
    // Lines numbered over names that already carry a number: only the first prefix is stripped.
    QTest::newRow("such names numbered") << QStringList{"1 - a.txt", "2 - b.txt"}
                                         << QByteArray("1 - 1 - a.txt\n2 - 2 - b.txt\n") << QStringList{}
                                         << QStringList{};
}

void TestReports::compareNamesThatLookNumbered()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, saved);
    const auto read = reports::readSavedListing(saved);
    QVERIFY(std::holds_alternative<SavedListing>(read));
    const reports::Comparison c = reports::compareListing(std::get<SavedListing>(read), *entriesOf(files), nullptr);
    QTEST(c.added, "added");
    QTEST(c.removed, "removed");
    QVERIFY(c.changed.isEmpty());
}

void TestReports::compareCsvNeedsBothFacts()
{
    // A change is seen only where both the saved file and the folder know the file's facts.
    const QByteArray saved = QByteArray(reports::CsvBom) + reports::CsvHeader
        + "\r\n"
          "same.txt;same.txt;txt;12;2020-09-13T12:26:40Z;\r\n"
          "unknown then.txt;unknown then.txt;txt;;;\r\n"
          "unknown now.txt;unknown now.txt;txt;5;2020-09-13T12:26:40Z;\r\n"
          "later.txt;later.txt;txt;5;2020-09-13T12:26:40Z;\r\n"
          "bigger.txt;bigger.txt;txt;5;2020-09-13T12:26:40Z;\r\n"
          "no time, same size.txt;no time, same size.txt;txt;3;;\r\n"
          "no time, grown.txt;no time, grown.txt;txt;3;;\r\n"
          "gone.txt;gone.txt;txt;5;2020-09-13T12:26:40Z;\r\n";
    // Every saved time equals 1600000000, the facts' time below, as same.txt staying unchanged
    // shows.
    const auto read = reports::readSavedListing(saved);
    QVERIFY2(std::holds_alternative<SavedListing>(read), qPrintable(refusal(read)));
    // A time written empty (past four digits of a year) leaves the size alone to tell.
    const auto names = entriesOf({"same.txt", "unknown then.txt", "unknown now.txt", "later.txt", "bigger.txt",
                                  "no time, same size.txt", "no time, grown.txt", "new.txt"});
    // By index: same.txt 12 matches; "unknown then" had no saved size; "unknown now" is -1;
    // later.txt is 5 but its time moves by one second; bigger.txt grows from 5 to 6; the two "no
    // time" files are compared by size alone (3 stays 3, 3 becomes 4); new.txt is new.
    std::vector<fs::ListedFacts> facts = factsOf({12, 99, -1, 5, 6, 3, 4, 1}, 1600000000);
    facts[3].modified += 1;
    const reports::Comparison c = reports::compareListing(std::get<SavedListing>(read), *names, &facts);
    QCOMPARE(c.changed, QStringList({"later.txt", "bigger.txt", "no time, grown.txt"}));
    // Indexes into names: later.txt 3, bigger.txt 4, "no time, grown" 6.
    QCOMPARE(c.changedEntries, std::vector<qsizetype>({3, 4, 6}));
    QCOMPARE(c.removed, QStringList{"gone.txt"});
    QCOMPARE(c.added, QStringList{"new.txt"});
    QCOMPARE(c.addedEntries, std::vector<qsizetype>{7});
}

void TestReports::wholeFileWritten_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("a new file") << false;
    QTest::newRow("over a file") << true;
}

void TestReports::wholeFileWritten()
{
    QFETCH(bool, existing);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    if (existing)
        writeFile(path, QByteArray(100, 'o'));
    const reports::WholeFile w = reports::writeWholeFile(path, [](const reports::Writer &write) {
        // An empty write in between must succeed and add nothing.
        return write("first;") && write(QByteArrayView()) && write("second\n");
    });
    QCOMPARE(int(w.outcome), int(reports::WholeFile::Outcome::Written));
    // The folder holds only out.txt with the joined pieces, whether a file was there before or
    // not.
    QCOMPARE(snapshot(dir.path()), (QMap<QString, QByteArray>{{"out.txt", "first;second\n"}}));
}

// How a write is kept from ending.
enum class Spoiled { Cancelled, CancelledBeforeWriting, NoFolder, TargetIsAFolder, WriteFails };

void TestReports::wholeFileKeepsWhatWasThere_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("pieces");
    using O = reports::WholeFile::Outcome;
    // piece and pieces matter only for the WriteFails rows.
    QTest::newRow("cancelled after writing") << int(Spoiled::Cancelled) << int(O::Cancelled) << 0 << 0;
    QTest::newRow("cancelled before writing") << int(Spoiled::CancelledBeforeWriting) << int(O::Cancelled) << 0 << 0;
    QTest::newRow("its folder is not there") << int(Spoiled::NoFolder) << int(O::Failed) << 0 << 0;
    QTest::newRow("the name is a folder's") << int(Spoiled::TargetIsAFolder) << int(O::Failed) << 0 << 0;
#ifdef Q_OS_UNIX
    // The file may hold 4096 bytes. Pieces larger than any buffer fail as they are written; small
    // ones that a buffer takes fail only as the file is finished.
    QTest::newRow("a write fails, large pieces") << int(Spoiled::WriteFails) << int(O::Failed) << (1 << 18) << 8;
    // 100 pieces of 100 bytes make 10000, past the limit only together.
    QTest::newRow("a write fails, small pieces") << int(Spoiled::WriteFails) << int(O::Failed) << 100 << 100;
    // A single piece of 6000 bytes, past 4096 bytes.
    QTest::newRow("a write fails, one piece a buffer holds, in part")
        << int(Spoiled::WriteFails) << int(O::Failed) << 6000 << 1;
#endif
}

void TestReports::wholeFileKeepsWhatWasThere()
{
    QFETCH(int, how);
    QFETCH(int, outcome);
    QFETCH(int, piece);
    QFETCH(int, pieces);
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/out.txt"), "what was there\n");
    // A folder with a file in it, so TargetIsAFolder aims at a folder that is not empty.
    testing::makeFiles(dir.path(), {"folder/keep.txt"});
    // Taken before the write, so the check at the end covers the old contents and any file left
    // beside them.
    const QMap<QString, QByteArray> before = snapshot(dir.path());

    QString path = dir.path() + QStringLiteral("/out.txt");
    if (Spoiled(how) == Spoiled::NoFolder)
        path = dir.path() + QStringLiteral("/nowhere/out.txt");
    else if (Spoiled(how) == Spoiled::TargetIsAFolder)
        path = dir.path() + QStringLiteral("/folder");

    // Returning false from fill is the cancel the outcome must report.
    auto fill = [&](const reports::Writer &write) {
        if (Spoiled(how) == Spoiled::CancelledBeforeWriting)
            return false;
        if (Spoiled(how) == Spoiled::Cancelled) {
            // The result of this write is ignored: the partial contents must still not reach
            // out.txt.
            write("new contents, half");
            return false;
        }
        const QByteArray bytes(piece, 'n');
        // Stops at the first refused write, as a caller of Writer must.
        for (int k = 0; k < pieces; ++k) {
            if (!write(bytes))
                return false;
        }
        return true;
    };
    reports::WholeFile w;
#ifdef Q_OS_UNIX
    if (Spoiled(how) == Spoiled::WriteFails) {
        // A file-size limit: the system refuses the write as a full disk would, even to root.
        struct rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // SIGXFSZ ends a process by default when a write passes the size limit; ignored, the write
        // fails with an error instead.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered; the hard limit is kept, so the old limit can be set
        // back.
        small.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        {
            // The old limit and signal handler come back when this scope ends, before any QCOMPARE
            // that could return early.
            const testing::ScopeExit restore{[&] {
                ::setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, oldSignal);
            }};
            w = reports::writeWholeFile(path, fill);
        }
    } else
#endif
    {
        w = reports::writeWholeFile(path, fill);
    }
    QCOMPARE(int(w.outcome), outcome);
    // A failed write must also say why.
    if (w.outcome == reports::WholeFile::Outcome::Failed)
        QVERIFY(!w.why.isEmpty());
    // Byte for byte what was there, and nothing beside it.
    QCOMPARE(snapshot(dir.path()), before);
}

void TestReports::walkFacts_data()
{
    QTest::addColumn<bool>("descend");
    QTest::addColumn<QStringList>("listed");
    QStringList root{"a.txt", "b.bin", "c"};
#ifndef Q_OS_WIN
    // A link exists only where QFile::link makes one, so the expected list has it only off
    // Windows.
    root << "l.txt";
#endif
    QTest::newRow("the tree") << true << root + QStringList{"sub/d.txt", "sub/deep/e", "z/f.txt"};
    QTest::newRow("the folder alone") << false << root;
}

void TestReports::walkFacts()
{
    QFETCH(bool, descend);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    const QString root = dir.path();
    const QList<std::pair<QString, qint64>> sizes{{"a.txt", 1},        {"b.bin", 22},         {"c", 333},
                                                  {"sub/d.txt", 4444}, {"sub/deep/e", 55555}, {"z/f.txt", 6}};
    qint64 time = 1500000000;
    // The sizes all differ and each file's time is 1000 seconds later than the one before,
    // starting at 1500001000.
    for (const auto &[path, size] : sizes) {
        QDir(root).mkpath(QFileInfo(path).path());
        writeFile(root + u'/' + path, QByteArray(size, 'x'));
        setModified(root + u'/' + path, time += 1000);
    }
#ifndef Q_OS_WIN
    // l.txt points into sub; in the walk of the folder alone it is still listed though its target
    // lies below.
    QVERIFY(QFile::link(QStringLiteral("sub/d.txt"), root + QStringLiteral("/l.txt")));
#endif

    const fs::FolderContents contents = walked(root, descend);
    QVERIFY(contents.facts);
    QCOMPARE(qsizetype(contents.facts->size()), contents.files->size());
    QStringList got = pathsOf(*contents.files);
    QStringList sorted = got;
    sorted.sort();
    listed.sort();
    // The sets are compared sorted, while the facts are checked in the walk's own order.
    QCOMPARE(sorted, listed);
    // Each file's own facts, in the files' order: the sizes all differ, so a shift shows.
    for (qsizetype i = 0; i < got.size(); ++i) {
        const QFileInfo info(root + u'/' + got[i]);
        const fs::ListedFacts &f = (*contents.facts)[size_t(i)];
        QVERIFY2(f.known(), qPrintable(got[i]));
        QCOMPARE(f.size, info.size());
        QCOMPARE(f.modified, info.lastModified().toSecsSinceEpoch());
        // The Link bit in attributes must match what QFileInfo says of the same path.
        QCOMPARE(bool(f.attributes & fs::ListedFacts::Link), info.isSymLink());
    }
    // Not asked for, not read.
    QVERIFY(!walked(root, descend, false).facts);
}

void TestReports::walkFactsUnknownWhereAFolderCannotBeSearched()
{
#ifndef Q_OS_UNIX
    QSKIP("file modes are POSIX's");
#else
    // A folder its reader may list but not search: its files are listed, their facts unknown, and
    // the summary and the CSV say so.
    QTemporaryDir dir;
    const QString root = dir.path();
    testing::makeFiles(root, {"open.txt", "locked/in.txt", "locked/in.log"});
    // The root must let others in, so the other user reaches "locked".
    QCOMPARE(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    // 0644 lets others read the folder's names but not search it, so in.txt and in.log are listed
    // while their facts cannot be read.
    QCOMPARE(::chmod(QFile::encodeName(root + QStringLiteral("/locked")).constData(), 0644), 0);
    // Searchable again at the end, so the temporary folder can be removed.
    const testing::ScopeExit restore{
        [&] { ::chmod(QFile::encodeName(root + QStringLiteral("/locked")).constData(), 0755); }};
    QString why;
    // Run as another user, since root's access ignores these modes.
    const std::optional<QByteArray> out = testing::asNobody(
        [&] {
            const fs::FolderContents contents = walked(root, true);
            const reports::Summary s = reports::summarize(*contents.files, *contents.facts, {}, {});
            // The summary and the CSV come back as one array, split at a NUL byte.
            return reports::summaryText(s).toUtf8() + '\0' + csvOf(*contents.files, *contents.facts);
        },
        &why);
    QVERIFY2(out, qPrintable(why));
    const QList<QByteArray> parts = out->split('\0');
    QCOMPARE(parts.size(), 2);
    // Only open.txt is read: one .txt file of 1 byte. The two files in locked are counted in "Non
    // letti".
    QCOMPARE(parts[0],
             QByteArray("Estensione\tFile\tByte\t% dei byte\n.txt\t1\t1\t100,0\nTotale\t1\t1\t100,0\n"
                        "Non letti\t2\t\t\n"));
    const auto read = reports::readSavedListing(parts[1]);
    QVERIFY2(std::holds_alternative<SavedListing>(read), qPrintable(refusal(read)));
    const SavedListing &saved = std::get<SavedListing>(read);
    QMap<QString, qint64> sizes;
    for (size_t k = 0; k < saved.entries.size(); ++k)
        sizes.insert(QString::fromUtf8(saved.entries[k]), saved.sizes[k]);
    // The CSV gives the locked files a size of -1, read back as unread.
    QCOMPARE(sizes, (QMap<QString, qint64>{{"open.txt", 1}, {"locked/in.txt", -1}, {"locked/in.log", -1}}));
#endif
}

DVF_TEST_CLASS(TestReports);
#include "tst_reports.moc"
