// The folder read: which entries are listed, their exact bytes and the order of the names; and
// the walk of a folder tree on POSIX (Windows' own is in tst_fs_win.cpp).
#include "text/collation.h"
#include "inherited/errors.h"
#include "fs/folder_read.h"
#include "fs/tree_walk.h"
#include "text/shown_name.h"
#include "test_support.h"

#include <QRandomGenerator>
#ifdef Q_OS_UNIX
#include "as_another_user.h"
#include "fs/errno_unix.h"

#include <QDataStream>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

#ifdef Q_OS_UNIX
// Makes a tree under `root` from paths given by their bytes: one ending in "/" is a folder, any
// other a file; the folders on the way are made too.
void makeTree(const QByteArray &root, const Names &paths)
{
    for (const QByteArray &path : paths) {
        const QList<QByteArray> parts = path.split('/');
        QByteArray at = root;
        for (qsizetype k = 0; k + 1 < parts.size(); ++k) {
            at += '/' + parts[k];
            if (::mkdir(at.constData(), 0755) != 0 && errno != EEXIST)
                qFatal("cannot make fixture folder %s", at.toHex().constData());
        }
        if (parts.last().isEmpty())
            continue;
        const int fd = ::open((at + '/' + parts.last()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            qFatal("cannot make fixture file %s", path.toHex().constData());
        ::close(fd);
    }
}

// The files below `root` as a walk lists them, by reads of one folder at a time: each folder's
// own files, then each of its sub-folders in turn. Counts the folders read in `folders`.
void listedBelow(const QByteArray &root, const QByteArray &relative, Names &files, qint64 &folders)
{
    const fs::FolderContents read = fs::readFolder(relative.isEmpty() ? root : root + '/' + relative.chopped(1));
    ++folders;
    for (qsizetype i = 0; i < read.files->size(); ++i)
        files.append(relative + read.files->bytes(i));
    for (qsizetype i = 0; i < read.folders->size(); ++i)
        listedBelow(root, relative + read.folders->bytes(i) + '/', files, folders);
}

QStringList skippedShown(const fs::FolderContents &tree)
{
    QStringList out;
    if (tree.skipped)
        for (const fs::SkippedFolder &s : *tree.skipped)
            out.append(s.shown);
    return out;
}

// What a walk gave, in a form that crosses from a child process.
struct Walked {
    Names files;
    QStringList skipped;
    QStringList why;
    QString error; // empty when the walk ended
};

Walked walkedOf(const QByteArray &root)
{
    Walked w;
    try {
        fs::WalkControl control;
        const fs::FolderContents tree = fs::walkTree(root, control);
        w.files = bytesOf(*tree.files);
        w.skipped = skippedShown(tree);
        for (const fs::SkippedFolder &s : tree.skipped ? *tree.skipped : std::vector<fs::SkippedFolder>{})
            w.why.append(s.why);
    } catch (const inherited::DvfError &e) {
        w.error = e.description();
    }
    return w;
}

// The walk as a user the file modes apply to: root reads every folder whatever its mode, so there
// it runs in a child process as "nobody".
Walked walkedAsAUser(const QByteArray &root, QString *why)
{
    if (::geteuid() != 0)
        return walkedOf(root);
    const std::optional<QByteArray> data = testing::asNobody(
        [&] {
            const Walked w = walkedOf(root);
            QByteArray out;
            QDataStream stream(&out, QIODevice::WriteOnly);
            stream << w.files << w.skipped << w.why << w.error;
            return out;
        },
        why);
    if (!data) {
        *why = QStringLiteral("the walk as another user: ") + *why;
        return {};
    }
    Walked w;
    QDataStream stream(*data);
    stream >> w.files >> w.skipped >> w.why >> w.error;
    return w;
}

// A bindfs mount of `source` at `mountPoint` whose daemon can be stopped: every call into it then
// waits in the kernel until the daemon goes on. Made only where FUSE and bindfs are there.
class StoppableMount {
public:
    QString mount(const QString &source, const QString &mountPoint)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
            return QStringLiteral("bindfs is not installed");
        struct stat before;
        if (::stat(QFile::encodeName(mountPoint).constData(), &before) != 0)
            return QStringLiteral("no mount point");
        daemon_.start(QStringLiteral("bindfs"), {QStringLiteral("-f"), source, mountPoint});
        if (!daemon_.waitForStarted())
            return QStringLiteral("bindfs does not start");
        mountPoint_ = mountPoint;
        // Mounted once the mount point is another device; a daemon that could not mount has ended.
        auto mounted = [&] {
            struct stat now;
            return ::stat(QFile::encodeName(mountPoint).constData(), &now) == 0 && now.st_dev != before.st_dev;
        };
        (void)QTest::qWaitFor([&] { return daemon_.state() != QProcess::Running || mounted(); }, 10000);
        return daemon_.state() == QProcess::Running && mounted() ? QString() : QStringLiteral("FUSE cannot mount here");
    }
    void stop() { ::kill(pid_t(daemon_.processId()), SIGSTOP); }
    void resume()
    {
        if (daemon_.state() == QProcess::Running)
            ::kill(pid_t(daemon_.processId()), SIGCONT);
    }
    ~StoppableMount()
    {
        resume();
        if (!mountPoint_.isEmpty())
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), mountPoint_});
        if (daemon_.state() == QProcess::Running && !daemon_.waitForFinished(10000))
            daemon_.kill();
        daemon_.waitForFinished();
    }

private:
    QProcess daemon_;
    QString mountPoint_;
};

// Removes a tree too deep for a whole path: each folder through its parent.
void removeBelow(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        DIR *d = ::fdopendir(fd);
        Names names;
        while (const dirent *e = d ? ::readdir(d) : nullptr)
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.append(QByteArray(e->d_name));
        for (const QByteArray &n : std::as_const(names))
            if (::unlinkat(::dirfd(d), n.constData(), 0) != 0)
                removeBelow(::dirfd(d), n.constData());
        if (d)
            ::closedir(d);
        else
            ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}
#endif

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
    void walkTreeOrder_data();
    void walkTreeOrder();
    void walkTreeAgreesWithFolderReads_data();
    void walkTreeAgreesWithFolderReads();
    void walkTreeLinks_data();
    void walkTreeLinks();
    void walkTreeBindMounts_data();
    void walkTreeBindMounts();
    void walkTreeUnreadableFolders_data();
    void walkTreeUnreadableFolders();
    void walkTreeStops_data();
    void walkTreeStops();
    void walkTreeGivesUpAFolderThatDoesNotAnswer();
    void walkTreeRootErrors_data();
    void walkTreeRootErrors();
    void walkTreeBeyondThePathLimit();
#else
    void hiddenAndSystemNamesLeftOut();
#endif
    void readErrors_data();
    void readErrors();
    void skippedMessage_data();
    void skippedMessage();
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

void TestFolderRead::walkTreeOrder_data()
{
    QTest::addColumn<Names>("made"); // makeTree's
    QTest::addColumn<Names>("files"); // relative paths with "/", in walked order
    QTest::addColumn<QStringList>("shown"); // empty: the paths as they are
    QTest::addColumn<qint64>("folders"); // read: the root and every folder entered

    QTest::newRow("own files first, then each sub-folder, depth first") << Names{"b.txt",
                                                                                 "a.txt",
                                                                                 "sub/x.txt",
                                                                                 "sub/deeper/y.txt",
                                                                                 "sub/deeper/end/w.txt",
                                                                                 "sub/deeper/end/v.txt",
                                                                                 "other/z.txt",
                                                                                 "empty/",
                                                                                 "0/first.txt"}
                                                                        << Names{"a.txt",
                                                                                 "b.txt",
                                                                                 "0/first.txt",
                                                                                 "other/z.txt",
                                                                                 "sub/x.txt",
                                                                                 "sub/deeper/y.txt",
                                                                                 "sub/deeper/end/v.txt",
                                                                                 "sub/deeper/end/w.txt"}
                                                                        << QStringList{} << qint64(7);
    QTest::newRow("a folder sorted among the files still comes after them")
        << Names{"c.txt", "b/inner.txt", "a.txt", "b/a/deep.txt"}
        << Names{"a.txt", "c.txt", "b/inner.txt", "b/a/deep.txt"} << QStringList{} << qint64(3);
    QTest::newRow("hidden names left out, with all below them")
        << Names{"a.txt",       ".h.txt",    ".hid/x.txt",      ".hid/deep/y.txt",
                 "sub/.h2.txt", "sub/y.txt", "sub/.git/config", "onlyhidden/.x"}
        << Names{"a.txt", "sub/y.txt"} << QStringList{} << qint64(3);
    // A folder's text is its bytes shown, then the separator: what the listing's line says.
    QTest::newRow("names that are not text, in folders and files")
        << Names{QByteArray("caf\xE9/x.txt"), QByteArray("caf\xE9/\xFF.txt"), u8(u8"città/è.txt"), "tab\there/a",
                 "tab\there/new\nline/b"}
        << Names{QByteArray("caf\xE9/x.txt"), QByteArray("caf\xE9/\xFF.txt"), u8(u8"città/è.txt"), "tab\there/a",
                 "tab\there/new\nline/b"}
        << QStringList{R(u"caf#/x.txt"), R(u"caf#/#.txt"), QStringLiteral("città/è.txt"), R(u"tab#here/a"),
                       R(u"tab#here/new#line/b")}
        << qint64(5);
}

void TestFolderRead::walkTreeOrder()
{
    QFETCH(Names, made);
    QFETCH(Names, files);
    QFETCH(QStringList, shown);
    QFETCH(qint64, folders);
    Fixture dir;
    const QByteArray root = testing::pathBytes(dir.path());
    makeTree(root, made);

    fs::WalkControl control;
    const fs::FolderContents tree = fs::walkTree(root, control);

    const FolderEntries &listed = *tree.files;
    QVERIFY(listed.isTree());
    QCOMPARE(bytesOf(listed), files);
    if (shown.isEmpty())
        for (const QByteArray &f : std::as_const(files))
            shown.append(QString::fromUtf8(f));
    QCOMPARE(shownOf(listed), shown);
    for (qsizetype i = 0; i < listed.size(); ++i) {
        QCOMPARE(listed.nameBytes(i).toByteArray(), files[i].mid(files[i].lastIndexOf('/') + 1));
        QCOMPARE(listed.shownSize(i), shown[i].size());
        struct stat st;
        QCOMPARE(::stat((root + '/' + listed.bytes(i)).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
    }
    QVERIFY(listed.folders()->bytes(0).isEmpty()); // the top
    QCOMPARE(bytesOf(*tree.folders), bytesOf(*fs::readFolder(root).folders));
    QCOMPARE(skippedShown(tree), QStringList{});
    // The counts the wait shows end at the totals.
    QCOMPARE(control.files.load(), qint64(files.size()));
    QCOMPARE(control.folders.load(), folders);
}

void TestFolderRead::walkTreeAgreesWithFolderReads_data()
{
    QTest::addColumn<int>("workers");
    QTest::newRow("one reader") << 1;
    QTest::newRow("two readers") << 2;
    QTest::newRow("eight readers") << 8;
}

void TestFolderRead::walkTreeAgreesWithFolderReads()
{
    // However the readers share the folders out, the listing is the one that reads of one folder
    // at a time give, in their order.
    QFETCH(int, workers);
    static const char *const pieces[] = {"a", "B", "z", "0",  "9",    " ",    "-",  "_",  ".",
                                         "è", "É", "ß", "日", "\xE9", "\xFF", "\t", "ab", "Ab"};
    QRandomGenerator rng(20250611);
    std::vector<QByteArray> folders{QByteArray()};
    QSet<QByteArray> used;
    Names made;
    while (made.size() < 500) {
        const QByteArray parent = folders[size_t(rng.bounded(int(folders.size())))];
        QByteArray name;
        for (int k = 1 + rng.bounded(5); k > 0; --k)
            name += pieces[rng.bounded(int(std::size(pieces)))];
        if (name.startsWith('.') && rng.bounded(3) != 0)
            name.prepend('x'); // now and then a hidden one
        if (used.contains(parent + name))
            continue;
        used.insert(parent + name);
        if (rng.bounded(4) == 0 && parent.count('/') < 6) {
            folders.push_back(parent + name + '/');
            made.append(parent + name + '/');
        } else {
            made.append(parent + name);
        }
    }
    Fixture dir;
    const QByteArray root = testing::pathBytes(dir.path());
    makeTree(root, made);
    Names expected;
    qint64 folderCount = 0;
    listedBelow(root, {}, expected, folderCount);

    fs::WalkControl control;
    control.workers = workers;
    const fs::FolderContents tree = fs::walkTree(root, control);

    QCOMPARE(bytesOf(*tree.files), expected);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QStringList parts;
        for (const QByteArray &part : expected[i].split('/'))
            parts.append(text::shownName(part));
        QCOMPARE(tree.files->shown(i), parts.join(u'/'));
    }
    QCOMPARE(control.files.load(), qint64(expected.size()));
    QCOMPARE(control.folders.load(), folderCount);
}

void TestFolderRead::walkTreeLinks_data()
{
    // The tree is a.txt, sub/x.txt and sub/deeper/y.txt; "outside" is a folder beside it.
    QTest::addColumn<QByteArray>("link"); // in the tree
    QTest::addColumn<QByteArray>("target"); // as the link holds it; "@" stands for the fixture's path
    QTest::addColumn<Names>("files");
    const Names plain{"a.txt", "sub/x.txt", "sub/deeper/y.txt"};
    QTest::newRow("to the root, by a relative path") << QByteArray("sub/deeper/back") << QByteArray("../..") << plain;
    QTest::newRow("to the root, by its full path") << QByteArray("sub/deeper/back") << QByteArray("@/tree") << plain;
    QTest::newRow("to the folder above") << QByteArray("sub/deeper/up") << QByteArray("..") << plain;
    QTest::newRow("to the root, among its own folders") << QByteArray("self") << QByteArray(".") << plain;
    QTest::newRow("to itself") << QByteArray("loop") << QByteArray("loop") << plain;
    QTest::newRow("to a folder outside") << QByteArray("away") << QByteArray("../outside") << plain;
    QTest::newRow("to nothing") << QByteArray("sub/gone.txt") << QByteArray("nothing.txt") << plain;
    QTest::newRow("to a file: a file of its folder")
        << QByteArray("l.txt") << QByteArray("a.txt") << Names{"a.txt", "l.txt", "sub/x.txt", "sub/deeper/y.txt"};
    QTest::newRow("to a file above it") << QByteArray("sub/deeper/l.txt") << QByteArray("../x.txt")
                                        << Names{"a.txt", "sub/x.txt", "sub/deeper/l.txt", "sub/deeper/y.txt"};
    QTest::newRow("to a file outside") << QByteArray("sub/o.txt") << QByteArray("@/outside/o.txt")
                                       << Names{"a.txt", "sub/o.txt", "sub/x.txt", "sub/deeper/y.txt"};
}

void TestFolderRead::walkTreeLinks()
{
    QFETCH(QByteArray, link);
    QFETCH(QByteArray, target);
    QFETCH(Names, files);
    Fixture dir;
    const QByteArray base = testing::pathBytes(dir.path());
    makeTree(base, {"tree/a.txt", "tree/sub/x.txt", "tree/sub/deeper/y.txt", "outside/o.txt", "outside/in/p.txt"});
    const QByteArray root = base + "/tree";
    if (target.startsWith('@'))
        target = base + target.mid(1);
    QCOMPARE(::symlink(target.constData(), (root + '/' + link).constData()), 0);

    fs::WalkControl control;
    const fs::FolderContents tree = fs::walkTree(root, control);

    QCOMPARE(bytesOf(*tree.files), files);
    // A link is not a folder of the tree: nothing was left out.
    QCOMPARE(skippedShown(tree), QStringList{});
    QCOMPARE(control.folders.load(), qint64(3));
    // The top's folder list still offers every folder a read of it gives, links too.
    QCOMPARE(bytesOf(*tree.folders), bytesOf(*fs::readFolder(root).folders));
}

void TestFolderRead::walkTreeBindMounts_data()
{
    // The tree is a.txt, sub/x.txt, sub/deeper/y.txt and the empty sub/deeper/inner, aa, inner2
    // and zz.
    QTest::addColumn<QByteArray>("source"); // relative to the root; empty: the root
    QTest::addColumn<QByteArray>("mountPoint");
    QTest::addColumn<Names>("files");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<qint64>("folders"); // read; -1: not looked at
    const Names once{"a.txt", "sub/x.txt", "sub/deeper/y.txt"};
    // A folder inside itself would never end: the walk does not enter it.
    QTest::newRow("the root onto a folder deep inside")
        << QByteArray() << QByteArray("sub/deeper/inner") << once << QStringList{"sub/deeper/inner"} << qint64(6);
    QTest::newRow("the root onto its own sub-folder")
        << QByteArray() << QByteArray("inner2") << once << QStringList{"inner2"} << qint64(6);
    QTest::newRow("a folder onto one below it")
        << QByteArray("sub") << QByteArray("sub/deeper/inner") << once << QStringList{"sub/deeper/inner"} << qint64(6);
    // Met twice side by side, it is listed where the listing's order comes to it first.
    QTest::newRow("a folder onto one after it")
        << QByteArray("sub") << QByteArray("zz") << once << QStringList{"zz"} << qint64(-1);
    QTest::newRow("a folder onto one before it")
        << QByteArray("sub") << QByteArray("aa") << Names{"a.txt", "aa/x.txt", "aa/deeper/y.txt"} << QStringList{"sub"}
        << qint64(-1);
    QTest::newRow("a deeper folder onto one after its own")
        << QByteArray("sub/deeper") << QByteArray("zz") << once << QStringList{"zz"} << qint64(-1);
}

void TestFolderRead::walkTreeBindMounts()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, mountPoint);
    QFETCH(Names, files);
    QFETCH(QStringList, skipped);
    QFETCH(qint64, folders);
    Fixture dir;
    const QByteArray root = testing::pathBytes(dir.path());
    makeTree(root, {"a.txt", "sub/x.txt", "sub/deeper/y.txt", "sub/deeper/inner/", "aa/", "inner2/", "zz/"});
    const QByteArray from = source.isEmpty() ? root : root + '/' + source;
    const QByteArray onto = root + '/' + mountPoint;
    if (::mount(from.constData(), onto.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP(qPrintable(QStringLiteral("no bind mount here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
    // Before the fixture goes: its removal would go round the loop.
    const testing::ScopeExit unmount{[&] { ::umount2(onto.constData(), MNT_DETACH); }};

    // Whichever reader comes to the folder first, the listing is the same: walked a few times.
    for (int walk = 0; walk < 10; ++walk) {
        fs::WalkControl control;
        const fs::FolderContents tree = fs::walkTree(root, control);
        QCOMPARE(bytesOf(*tree.files), files);
        QCOMPARE(skippedShown(tree), skipped);
        QVERIFY(!tree.skipped->front().why.isEmpty());
        if (folders >= 0) {
            QCOMPARE(control.folders.load(), folders);
            QCOMPARE(control.files.load(), qint64(files.size()));
        }
    }
}

void TestFolderRead::walkTreeUnreadableFolders_data()
{
    QTest::addColumn<Names>("made");
    QTest::addColumn<Names>("locked"); // no one but root may read them
    QTest::addColumn<Names>("files");
    QTest::addColumn<QStringList>("skipped");
    QTest::newRow("at the top") << Names{"a.txt", "locked/secret.txt", "open/b.txt"} << Names{"locked"}
                                << Names{"a.txt", "open/b.txt"} << QStringList{"locked"};
    QTest::newRow("deeper, with its own sub-folders")
        << Names{"a.txt", "sub/x.txt", "sub/locked/s.txt", "sub/locked/in/t.txt", "sub/z/y.txt"} << Names{"sub/locked"}
        << Names{"a.txt", "sub/x.txt", "sub/z/y.txt"} << QStringList{"sub/locked"};
    QTest::newRow("two, named in listed order")
        << Names{"b/locked/s", "a/locked/s", "c.txt", "b/t"} << Names{"b/locked", "a/locked"} << Names{"c.txt", "b/t"}
        << QStringList{"a/locked", "b/locked"};
}

void TestFolderRead::walkTreeUnreadableFolders()
{
    QFETCH(Names, made);
    QFETCH(Names, locked);
    QFETCH(Names, files);
    QFETCH(QStringList, skipped);
    Fixture dir;
    const QByteArray root = testing::pathBytes(dir.path());
    QCOMPARE(::chmod(root.constData(), 0755), 0); // the walking user reaches the tree
    makeTree(root, made);
    for (const QByteArray &l : locked)
        QCOMPARE(::chmod((root + '/' + l).constData(), 0), 0);
    const testing::ScopeExit unlock{[&] {
        for (const QByteArray &l : locked)
            ::chmod((root + '/' + l).constData(), 0755);
    }};

    QString why;
    const Walked walked = walkedAsAUser(root, &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(walked.error, QString());
    QCOMPARE(walked.files, files);
    QCOMPARE(walked.skipped, skipped);
    for (const QString &reason : walked.why)
        QCOMPARE(reason, fs::fromErrno(EACCES).description());
}

void TestFolderRead::walkTreeStops_data()
{
    QTest::addColumn<bool>("whileWaiting");
    QTest::newRow("before the walk starts") << false;
    QTest::newRow("while a sub-folder does not answer") << true;
}

void TestFolderRead::walkTreeStops()
{
    QFETCH(bool, whileWaiting);
    Fixture dir;
    const QByteArray base = testing::pathBytes(dir.path());
    makeTree(base, {"tree/a.txt", "tree/later/z.txt", "tree/share/", "source/s.txt"});
    StoppableMount share;
    fs::WalkControl control;
    control.folderDeadlineMs = 3600 * 1000; // the share is waited for: only the stop ends the walk
    if (whileWaiting) {
        const QString why = share.mount(dir.filePath("source"), dir.filePath("tree/share"));
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        share.stop();
    } else {
        control.stop = true;
    }
    auto walk = std::async(std::launch::async, [&] { fs::walkTree(base + "/tree", control); });
    // The share answers again before the walk is waited for, whatever happens here.
    const testing::ScopeExit goOn{[&] { share.resume(); }};
    if (whileWaiting) {
        QVERIFY(QTest::qWaitFor([&] { return control.folders.load() >= 1; }, 10000));
        control.stop = true;
    }
    QVERIFY2(walk.wait_for(std::chrono::seconds(30)) == std::future_status::ready, "the walk did not stop");
    try {
        walk.get();
        QFAIL("the walk ended as if not stopped");
    } catch (const inherited::DvfError &e) {
        QVERIFY2(e.cause() == inherited::Cause::Cancelled, qPrintable(e.description()));
    }
}

void TestFolderRead::walkTreeGivesUpAFolderThatDoesNotAnswer()
{
    Fixture dir;
    const QByteArray base = testing::pathBytes(dir.path());
    makeTree(base, {"tree/a.txt", "tree/later/z.txt", "tree/share/", "tree/zz/w.txt", "source/s.txt"});
    StoppableMount share;
    const QString why = share.mount(dir.filePath("source"), dir.filePath("tree/share"));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    share.stop();
    fs::WalkControl control;
    control.folderDeadlineMs = 200;
    auto walk = std::async(std::launch::async, [&] { return fs::walkTree(base + "/tree", control); });
    const testing::ScopeExit goOn{[&] { share.resume(); }};
    QVERIFY2(walk.wait_for(std::chrono::seconds(60)) == std::future_status::ready, "the walk waits for the share");

    const fs::FolderContents tree = walk.get();
    QCOMPARE(bytesOf(*tree.files), (Names{"a.txt", "later/z.txt", "zz/w.txt"}));
    QCOMPARE(skippedShown(tree), QStringList{"share"});
    QCOMPARE(tree.skipped->front().why, inherited::errorFor(inherited::Cause::NoAnswer).description());
    QCOMPARE(control.folders.load(), qint64(3));

    // Walked again while the first read of the share has not come back: no second reader is sent
    // after it, and the walk does not wait for its deadline again.
    fs::WalkControl again;
    again.folderDeadlineMs = 3600 * 1000;
    auto second = std::async(std::launch::async, [&] { return fs::walkTree(base + "/tree", again); });
    QVERIFY2(second.wait_for(std::chrono::seconds(60)) == std::future_status::ready,
             "the second walk waits for the share");
    QCOMPARE(skippedShown(second.get()), QStringList{"share"});

    // Once the share answers and its read has come back, it is walked as any folder.
    share.resume();
    fs::FolderContents third;
    QTRY_VERIFY_WITH_TIMEOUT((third = fs::walkTree(base + "/tree", again), third.skipped->empty()), 30000);
    QCOMPARE(bytesOf(*third.files), (Names{"a.txt", "later/z.txt", "share/s.txt", "zz/w.txt"}));
}

void TestFolderRead::walkTreeRootErrors_data()
{
    QTest::addColumn<QString>("inside"); // a path under a fresh temporary folder holding "file.txt"
    QTest::newRow("missing") << QStringLiteral("gone");
    QTest::newRow("under a missing folder") << QStringLiteral("gone/deeper");
    QTest::newRow("a file") << QStringLiteral("file.txt");
    QTest::newRow("under a file") << QStringLiteral("file.txt/sub");
}

void TestFolderRead::walkTreeRootErrors()
{
    // The same error as a read of the one folder gives.
    QFETCH(QString, inside);
    Fixture dir;
    makeFile(dir, "file.txt");
    const fs::Path path = testing::pathBytes(dir.filePath(inside));
    std::optional<inherited::DvfError> walked, read;
    try {
        fs::WalkControl control;
        fs::walkTree(path, control);
    } catch (const inherited::DvfError &e) {
        walked = e;
    }
    try {
        fs::readFolder(path);
    } catch (const inherited::DvfError &e) {
        read = e;
    }
    QVERIFY(walked && read);
    QCOMPARE(walked->number(), read->number());
    QCOMPARE(walked->description(), read->description());
    QVERIFY(walked->cause() == read->cause());
}

void TestFolderRead::walkTreeBeyondThePathLimit()
{
    // Each folder is opened through its parent: a tree deeper than the longest path the system
    // takes whole is listed to its end.
    Fixture dir;
    const QByteArray root = testing::pathBytes(dir.path());
    makeTree(root, {"top.txt"});
    const QByteArray level(60, 'd');
    const int levels = PATH_MAX / int(level.size()) + 2;
    const testing::ScopeExit remove{[&] {
        const int top = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        removeBelow(top, level.constData());
        ::close(top);
    }};
    int at = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QByteArray deep;
    for (int k = 0; k < levels && at >= 0; ++k) {
        const int next = ::mkdirat(at, level.constData(), 0755) == 0
            ? ::openat(at, level.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
            : -1;
        ::close(at);
        at = next;
        deep += level + '/';
    }
    QVERIFY(at >= 0);
    const int file = ::openat(at, "deep.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ::close(at);
    QVERIFY(file >= 0);
    ::close(file);
    deep += "deep.txt";
    QVERIFY(root.size() + deep.size() > PATH_MAX);

    fs::WalkControl control;
    const fs::FolderContents tree = fs::walkTree(root, control);

    QCOMPARE(bytesOf(*tree.files), (Names{"top.txt", deep}));
    QCOMPARE(skippedShown(tree), QStringList{});
    QCOMPARE(control.folders.load(), qint64(levels + 1));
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

void TestFolderRead::skippedMessage_data()
{
    QTest::addColumn<int>("count"); // folders skipped, named "f1", "f2", ...
    QTest::addColumn<int>("named");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << 20 << QString();
    QTest::newRow("one") << 1 << 20 << QStringLiteral("1 cartella non è nell'elenco:\n\nf1 (perché 1)");
    QTest::newRow("all named") << 2 << 2
                               << QStringLiteral("2 cartelle non sono nell'elenco:\n"
                                                 "\nf1 (perché 1)\nf2 (perché 2)");
    QTest::newRow("the rest counted") << 5 << 2
                                      << QStringLiteral("5 cartelle non sono nell'elenco:\n"
                                                        "\nf1 (perché 1)\nf2 (perché 2)\n… e altre 3.");
}

void TestFolderRead::skippedMessage()
{
    QFETCH(int, count);
    QFETCH(int, named);
    QFETCH(QString, expected);
    std::vector<fs::SkippedFolder> skipped;
    for (int k = 1; k <= count; ++k)
        skipped.push_back({QStringLiteral("f%1").arg(k), QStringLiteral("perché %1").arg(k)});
    QCOMPARE(fs::skippedMessage(skipped, named), expected);
}

DVF_TEST_CLASS(TestFolderRead);
#include "tst_fs_folder_read.moc"
