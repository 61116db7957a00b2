// The folder read: which entries are listed, their exact bytes and the order of the names.
#include "text/collation.h"
#include "inherited/errors.h"
#include "fs/folder_read.h"
#include "text/shown_name.h"
#include "test_support.h"

#include <QRandomGenerator>
#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using fs::FolderEntries;
using Names = QList<QByteArray>;

namespace {

QByteArray u8(const char8_t *s)
{
    return QByteArray(reinterpret_cast<const char *>(s));
}

#ifdef Q_OS_UNIX
// Removes what is inside `path` through the names' bytes: Qt's own removal goes through decoded
// names and cannot reach a name that is not valid UTF-8.
void removeInside(const QByteArray &path)
{
    DIR *d = ::opendir(path.constData());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray full = path + '/' + name;
        struct stat st;
        if (::lstat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            removeInside(full);
            ::rmdir(full.constData());
        } else {
            ::unlink(full.constData());
        }
    }
    ::closedir(d);
}

#else
// Every Windows name is text, which QTemporaryDir removes by itself.
void removeInside(const QByteArray &) {}
#endif

// A temporary fixture folder.
struct Fixture {
    QTemporaryDir dir;
    ~Fixture() { removeInside(testing::pathBytes(dir.path())); }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }
};

QByteArray pathOf(const Fixture &dir, const QByteArray &name)
{
    return testing::pathBytes(dir.path()) + '/' + name;
}

#ifdef Q_OS_UNIX
// Names are made from their bytes: Qt's own file functions would re-encode them.
void makeFile(const Fixture &dir, const QByteArray &name)
{
    const int fd = ::open(pathOf(dir, name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        qFatal("cannot make fixture file %s", name.toHex().constData());
    ::close(fd);
}

// Every name a test makes up can be made here.
bool fitsTheSystem(const QByteArray &, QSet<QString> &)
{
    return true;
}
#else
void makeFile(const Fixture &dir, const QByteArray &name)
{
    QFile f(testing::pathText(pathOf(dir, name)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        qFatal("cannot make fixture file %s", name.toHex().constData());
}

// Whether Windows can hold `name` beside the names already `folded` (in small letters): valid
// text, none of the characters it refuses, no dot or blank at the end, and no other name that
// differs only in case.
bool fitsTheSystem(const QByteArray &name, QSet<QString> &folded)
{
    const QString text = QString::fromUtf8(name);
    if (text.toUtf8() != name || name.endsWith('.') || name.endsWith(' '))
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || QStringView(u"\\:*?\"<>|").contains(c))
            return false;
    const QString key = text.toCaseFolded();
    if (folded.contains(key))
        return false;
    folded.insert(key);
    return true;
}
#endif

Names bytesOf(const FolderEntries &entries)
{
    Names out;
    for (qsizetype i = 0; i < entries.size(); ++i)
        out.append(entries.bytes(i));
    return out;
}

QStringList shownOf(const FolderEntries &entries)
{
    QStringList out;
    for (qsizetype i = 0; i < entries.size(); ++i)
        out.append(entries.shown(i));
    return out;
}

// The order by its definition: the collator on the shown texts, then the bytes.
bool listedBefore(const text::NameCollator &collator, const QByteArray &a, const QByteArray &b)
{
    const int c = collator.compare(text::shownName(a), text::shownName(b));
    return c != 0 ? c < 0 : a < b;
}

// A text with each "#" standing for U+FFFD.
QString R(const char16_t *text)
{
    return QString::fromUtf16(text).replace(u'#', QChar(0xFFFD));
}

} // namespace

class TestFolderRead : public QObject {
    Q_OBJECT
private slots:
    void nameOrder_data();
    void nameOrder();
    void orderAgreesWithCollatorOnManyNames();
#ifdef Q_OS_UNIX
    void foldersSortTheSameWay();
    void hostileFixture();
#else
    void hiddenAndSystemNamesLeftOut();
#endif
    void readErrors_data();
    void readErrors();
};

void TestFolderRead::nameOrder_data()
{
    QTest::addColumn<Names>("names");
    QTest::addColumn<Names>("expected");

    QTest::newRow("accents, capitals, small letters")
        << Names{"zebra.txt", u8(u8"éclair.txt"), "Eclair.txt", "ebano.txt",  "Zorro.txt", u8(u8"Ölmaß.txt"),
                 "olio.txt",  u8(u8"Ärger.txt"),  "arco.txt",   "_under.txt", "10.txt",    "9.txt"}
        << Names{"_under.txt", "10.txt",           "9.txt",    "arco.txt",        u8(u8"Ärger.txt"), "ebano.txt",
                 "Eclair.txt", u8(u8"éclair.txt"), "olio.txt", u8(u8"Ölmaß.txt"), "zebra.txt",       "Zorro.txt"};
    QTest::newRow("punctuation, then digits, then letters") << Names
    {
        "a", "9nine", "0zero", "~tilde", "#hash", "@at", "(paren)", "-dash", "_low", "Z", "$dollar"
    }
#ifdef Q_OS_WIN
    // The system's own Italian order ranks the signs among themselves otherwise than ICU.
    << Names{"-dash", "#hash", "$dollar", "(paren)", "@at", "_low", "~tilde", "0zero", "9nine", "a", "Z"};
#else
    << Names{"_low", "-dash", "(paren)", "@at", "#hash", "~tilde", "$dollar", "0zero", "9nine", "a", "Z"};
#endif
#ifdef Q_OS_WIN
    // Win32 takes the dot off the end of "name.": the rest of the POSIX row below.
    QTest::newRow("blanks first, shorter first") << Names{"name.txt", "name", " lead.txt", "  two.txt", "a b", "ab"}
                                                 << Names{"  two.txt", " lead.txt", "a b", "ab", "name", "name.txt"};
#else
    // Twins that differ only in case, and bytes that are not text: names POSIX alone can hold.
    // Equal to the collation, so their bytes decide: capitals (0x4x) before small letters (0x6x).
    QTest::newRow("differ only in case") << Names{"readme", "Readme", "README", "ReadMe"}
                                         << Names{"README", "ReadMe", "Readme", "readme"};
    QTest::newRow("German sharp s") << Names{"strasse.txt", "Strasze.txt", u8(u8"Straße.txt"),
                                             "Strasse.txt", "Strase.txt",  "Strast.txt"}
                                    << Names{"Strase.txt",       "Strasse.txt", "strasse.txt",
                                             u8(u8"Straße.txt"), "Strast.txt",  "Strasze.txt"};
    QTest::newRow("blanks first, shorter first, empty extension")
        << Names{"name.txt", "name.", "name", " lead.txt", "  two.txt", "a b", "ab"}
        << Names{"  two.txt", " lead.txt", "a b", "ab", "name", "name.", "name.txt"};
    // An invalid byte shows as U+FFFD, which the collation puts after every letter; the twin
    // holding a real U+FFFD is told apart by its bytes (0xE9 before 0xEF).
    QTest::newRow("invalid UTF-8 by what it shows")
        << Names{"cag.txt", QByteArray("caf\xEF\xBF\xBD.txt"), u8(u8"café.txt"), QByteArray("caf\xE9.txt"), "cafe.txt",
                 "cafz.txt"}
        << Names{"cafe.txt", u8(u8"café.txt"), "cafz.txt", QByteArray("caf\xE9.txt"), QByteArray("caf\xEF\xBF\xBD.txt"),
                 "cag.txt"};
    QTest::newRow("other scripts after Latin")
        << Names{u8(u8"яблоко"), u8(u8"ωmega"), "zeta", u8(u8"Ωmega"), u8(u8"Ábaco"), "abaco"}
        << Names{"abaco", u8(u8"Ábaco"), "zeta", u8(u8"Ωmega"), u8(u8"ωmega"), u8(u8"яблоко")};
    QTest::newRow("long shared beginnings")
        << Names{"photo_2023_0002.jpg", "Photo_2023_0001.JPG",  u8(u8"photo_2023_000é.jpg"),
                 "photo_2023_0001.jpg", "photo_2023_00010.jpg", "photo_2023_"}
        << Names{"photo_2023_",          "Photo_2023_0001.JPG", "photo_2023_0001.jpg",
                 "photo_2023_00010.jpg", "photo_2023_0002.jpg", u8(u8"photo_2023_000é.jpg")};
#endif
}

void TestFolderRead::nameOrder()
{
    QFETCH(Names, names);
    QFETCH(Names, expected);
    Fixture dir;
    for (const QByteArray &n : names)
        makeFile(dir, n);
    const FolderEntries entries = *fs::readFolder(testing::pathBytes(dir.path())).files;
    QCOMPARE(bytesOf(entries), expected);
}

void TestFolderRead::orderAgreesWithCollatorOnManyNames()
{
    // Printable ASCII names take a path of their own and meet the others only when the two runs are
    // merged; both must give exactly the collator's order, ties by bytes.
    static const char16_t *const pieces[] = {
        u"a", u"A", u"b", u"B", u"e", u"E", u"é", u"É", u"è", u"s", u"ss", u"ß", u"z",      u"Z", u"0",      u"1", u"9",
        u" ", u"-", u"_", u".", u",", u"~", u"(", u"ö", u"Ö", u"ø", u"ω",  u"я", u"\u0301", u"'", u"\uFFFD", u"\t"};
    QRandomGenerator rng(20240611);
    QSet<QByteArray> unique;
    QSet<QString> folded;
    while (unique.size() < 1500) {
        // Shared beginnings end where the packed ranks do, so that the names differ just past them.
        static const char *const beginnings[] = {
            "", "", "shared_", "shared_b", "shared_beginning", "shared_beginning_x"};
        QString name = QString::fromLatin1(beginnings[rng.bounded(int(std::size(beginnings)))]);
        const int length = 1 + rng.bounded(10);
        for (int i = 0; i < length; ++i) {
            if (rng.bounded(3) == 0)
                name += QString::fromUtf16(pieces[rng.bounded(int(std::size(pieces)))]);
            else
                name += QChar(0x20 + rng.bounded(0x7F - 0x20));
        }
        QByteArray raw = name.toUtf8();
        raw.replace('/', '|');
        if (raw.startsWith('.'))
            raw.prepend('x');
        if (rng.bounded(20) == 0)
            raw.append('\xE9'); // invalid UTF-8
        if (fitsTheSystem(raw, folded))
            unique.insert(raw);
    }
    Fixture dir;
    for (const QByteArray &n : std::as_const(unique))
        makeFile(dir, n);

    const FolderEntries entries = *fs::readFolder(testing::pathBytes(dir.path())).files;
    const Names listed = bytesOf(entries);
    QCOMPARE(listed.size(), unique.size());
    QCOMPARE(QSet<QByteArray>(listed.begin(), listed.end()), unique);
    const text::NameCollator collator;
    for (qsizetype i = 1; i < listed.size(); ++i) {
        if (!listedBefore(collator, listed[i - 1], listed[i]))
            QFAIL(qPrintable(
                QStringLiteral("out of order at %1: %2 then %3")
                    .arg(i)
                    .arg(QString::fromLatin1(listed[i - 1].toHex()), QString::fromLatin1(listed[i].toHex()))));
    }
    // Plain names keep no text of their own: each is shown alike however it is asked for, with
    // one scratch string going from a long name to a short one and to stored text.
    QString scratch;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QString shown = text::shownName(listed[i]);
        QCOMPARE(entries.shown(i), shown);
        QCOMPARE(entries.shown(i, scratch), shown);
        QCOMPARE(entries.shownSize(i), shown.size());
    }
}

#ifdef Q_OS_UNIX
void TestFolderRead::foldersSortTheSameWay()
{
    Fixture dir;
    for (const char *sub : {"zeta", "Alfa", "alfa", "_tmp", ".git", "10", "9"})
        QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(sub)));
    QVERIFY(QDir(dir.path()).mkdir(QString::fromUtf8(u8"Élite")));
    makeFile(dir, "file.txt");
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("zeta")), dir.filePath(QStringLiteral("beta-link"))));
    const FolderEntries folders = *fs::readFolder(testing::pathBytes(dir.path())).folders;
    QCOMPARE(bytesOf(folders), (Names{"_tmp", "10", "9", "Alfa", "alfa", "beta-link", u8(u8"Élite"), "zeta"}));
}

void TestFolderRead::hostileFixture()
{
    Fixture dir;
    const QByteArray longName = QByteArray(251, 'x') + ".txt";
    const Names files{QByteArray("caf\xE9.txt"),
                      QByteArray("caf\xEF\xBF\xBD.txt"),
                      "line\nbreak.txt",
                      "tab\there.txt",
                      QByteArray("para\xEF\xB7\x90.txt"),
                      QByteArray("rlo\xE2\x80\xAEtxt.exe"),
                      longName,
                      "plain.txt",
                      ".hidden"};
    for (const QByteArray &n : files)
        makeFile(dir, n);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".hiddendir")));
    QCOMPARE(::mkfifo(pathOf(dir, "pipe").constData(), 0600), 0);
    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(s >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = pathOf(dir, "sock");
        QVERIFY(size_t(path.size()) < sizeof addr.sun_path);
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(s);
    }
    QCOMPARE(::symlink("missing", pathOf(dir, "dangling").constData()), 0);
    QCOMPARE(::symlink("plain.txt", pathOf(dir, "link.txt").constData()), 0);
    QCOMPARE(::symlink("sub", pathOf(dir, "linkdir").constData()), 0);

    const FolderEntries entries = *fs::readFolder(testing::pathBytes(dir.path())).files;
    QCOMPARE(bytesOf(entries),
             (Names{QByteArray("caf\xE9.txt"), QByteArray("caf\xEF\xBF\xBD.txt"), "line\nbreak.txt", "link.txt",
                    QByteArray("para\xEF\xB7\x90.txt"), "plain.txt", QByteArray("rlo\xE2\x80\xAEtxt.exe"),
                    "tab\there.txt", longName}));
    QCOMPARE(shownOf(entries),
             (QStringList{R(u"caf#.txt"), R(u"caf#.txt"), R(u"line#break.txt"), "link.txt", R(u"para#.txt"),
                          "plain.txt", R(u"rlo#txt.exe"), R(u"tab#here.txt"), QString::fromLatin1(longName)}));
    QCOMPARE(entries.shownList(), shownOf(entries));

    // Every entry's bytes reach its file.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        struct stat st;
        QCOMPARE(::stat(pathOf(dir, entries.bytes(i)).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
    }

    QCOMPARE(bytesOf(*fs::readFolder(testing::pathBytes(dir.path())).folders), (Names{"linkdir", "sub"}));

    Fixture empty;
    QVERIFY(fs::readFolder(testing::pathBytes(empty.path())).files->isEmpty());
}

#else
void TestFolderRead::hiddenAndSystemNamesLeftOut()
{
    // Windows marks what a listing leaves out; a leading dot is just a character of the name.
    Fixture dir;
    testing::makeFiles(
        dir.path(), {"plain.txt", "nascosto.txt", "sistema.sys", "sub/", "cartella nascosta/", "cartella di sistema/"});
    // Not through makeFiles, which would hide them as POSIX does.
    makeFile(dir, ".dotted");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".git")));
    for (const char *hidden : {"nascosto.txt", "cartella nascosta"})
        QVERIFY(testing::setHiddenAttribute(dir.filePath(QString::fromLatin1(hidden))));
    for (const char *system : {"sistema.sys", "cartella di sistema"})
        QVERIFY(testing::setSystemAttribute(dir.filePath(QString::fromLatin1(system))));
    const fs::FolderContents contents = fs::readFolder(testing::pathBytes(dir.path()));
    Names files = bytesOf(*contents.files);
    Names folders = bytesOf(*contents.folders);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    QCOMPARE(files, (Names{".dotted", "plain.txt"}));
    QCOMPARE(folders, (Names{".git", "sub"}));
    Names scanned;
    fs::scanFileNames(testing::pathBytes(dir.path()), [&](QByteArrayView n) { scanned.append(n.toByteArray()); });
    std::sort(scanned.begin(), scanned.end());
    QCOMPARE(scanned, files);
}
#endif

void TestFolderRead::readErrors_data()
{
    QTest::addColumn<QString>("inside"); // a path under a fresh temporary folder
    QTest::addColumn<int>("number");
    QTest::newRow("missing") << QStringLiteral("gone") << inherited::err::PathNotFound;
    QTest::newRow("a file") << QStringLiteral("file.txt") << inherited::err::PathNotFound;
    QTest::newRow("under a file") << QStringLiteral("file.txt/sub") << inherited::err::PathNotFound;
}

void TestFolderRead::readErrors()
{
    QFETCH(QString, inside);
    QFETCH(int, number);
    Fixture dir;
    makeFile(dir, "file.txt");
    const QString path = dir.filePath(inside);
    try {
        fs::readFolder(testing::pathBytes(path));
        QFAIL("no error");
    } catch (const inherited::DvfError &e) {
        QCOMPARE(e.number(), number);
        QVERIFY2(e.description().startsWith(inherited::describe(number)), qPrintable(e.description()));
    }
}

DVF_TEST_CLASS(TestFolderRead);
#include "tst_fs_folder_read.moc"
