// The drive, folder and file lists, and the file operations under them.
#include "fs/paths.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "navigation/file_list.h"
#include "navigation/early_read.h"
#include "navigation/folder_loader.h"
#include "fs/folder_read.h"
#include "inherited/errors.h"
#include "fs/file_ops.h"
#include "background/may_hang.h"
#include "test_support.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QFileInfo>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using inherited::DvfError;

namespace {

QStringList shownOf(const fs::FolderEntries &entries)
{
    return entries.shownList();
}

#ifdef Q_OS_WIN
// The first drive, as the drive list shows it and as the folder its root is.
const QString FirstDriveText = QStringLiteral("c:");
const fs::Path FirstRoot = "C:/";

// The rows of the folder list above a folder's own: its drive's root ("C:/") and each folder
// between them.
qsizetype rowsAbove(const QString &folder)
{
    return folder.split(u'/', Qt::SkipEmptyParts).size() - 1;
}

// A folder that no listing shows: Windows' hidden mark.
void makeHiddenFolder(const QString &parent, const QString &name)
{
    if (!QDir(parent).mkdir(name) || !testing::setHiddenAttribute(parent + u'/' + name))
        qFatal("cannot make the hidden folder %s", qPrintable(name));
}
#else
const QString FirstDriveText = QStringLiteral("/");
const fs::Path FirstRoot = "/";

qsizetype rowsAbove(const QString &folder)
{
    return folder.split(u'/', Qt::SkipEmptyParts).size(); // "/" and each folder but the last
}

void makeHiddenFolder(const QString &parent, const QString &name)
{
    if (!QDir(parent).mkdir(u'.' + name))
        qFatal("cannot make the hidden folder %s", qPrintable(name));
}
#endif

} // namespace

class TestFolders : public QObject {
    Q_OBJECT
private slots:
    void loaderAnswersWhatIsThere();
    void loaderFailureCarriesItsPurpose();
    void loaderDropsAnswersNoLongerWanted();
    void earlyReadServesTheFirstRequestOnly();
    void earlyReadFailureReachesTheRequest();
    void loaderNeverWaitsForAFolderThatDoesNotAnswer_data();
    void loaderNeverWaitsForAFolderThatDoesNotAnswer();
    void aFolderThatDoesNotAnswerHoldsOneThread();
    void aCallStuckOnTwoVolumesHoldsNeitherAlone();
    void aCallerJoiningAsTheCallIsDroppedIsAnswered();
    void driveListNeverWaitsForAVolumeThatDoesNotAnswer();
#ifdef Q_OS_UNIX
    void fileListHoldsWhatItIsGiven();
#endif
    void dirListShowsAncestorsThenSubfolders();
    void dirListHeadedByTheDriveRoot();
#ifdef Q_OS_UNIX
    void dirListEntersEachFolderByItsBytes();
#endif
    void driveList();
};

#ifdef Q_OS_UNIX
void TestFolders::loaderAnswersWhatIsThere()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"plain.txt", ".hidden", "sub/", ".hiddendir/"});
    QVERIFY(::mkfifo(testing::pathBytes(d.filePath("pipe")).constData(), 0600) == 0);
    QVERIFY(QFile::link(d.filePath("plain.txt"), d.filePath("link-to-file")));
    QVERIFY(QFile::link(d.filePath("sub"), d.filePath("link-to-dir")));
    QVERIFY(QFile::link(d.filePath("missing"), d.filePath("dangling")));

    navigation::FolderLoader loader;
    QList<std::pair<fs::Path, fs::FolderContents>> answers;
    QObject::connect(
        &loader, &navigation::FolderLoader::loaded,
        [&](const fs::Path &folder, const fs::FolderContents &contents, navigation::FolderLoader::Purpose purpose) {
            QCOMPARE(purpose, navigation::FolderLoader::Purpose::Open);
            answers.append({folder, contents});
        });
    const fs::Path folder = testing::pathBytes(d.path());
    loader.request(folder, navigation::FolderLoader::Purpose::Open);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].first, folder);
    QCOMPARE(shownOf(*answers[0].second.files), (QStringList{"link-to-file", "plain.txt"}));
    QCOMPARE(shownOf(*answers[0].second.folders), (QStringList{"link-to-dir", "sub"}));

    // Asked again, it reads again: new and removed files show, the link now dangles and goes too;
    // the first answer's names are still whole for whoever kept them.
    testing::makeFiles(d.path(), {"new.doc"});
    QFile::remove(d.filePath("plain.txt"));
    loader.request(folder, navigation::FolderLoader::Purpose::Open);
    QCOMPARE(answers.size(), 2);
    QCOMPARE(shownOf(*answers[1].second.files), QStringList{"new.doc"});
    QCOMPARE(shownOf(*answers[0].second.files), (QStringList{"link-to-file", "plain.txt"}));
}
#else
void TestFolders::loaderAnswersWhatIsThere()
{
    // Windows leaves out what has the hidden or the system mark; a leading dot hides nothing.
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"plain.txt", "nascosto.txt", "sistema.sys", "sub/", "nascosta/"});
    QFile dotted(d.filePath(".dotted")); // not through makeFiles, which would hide it as POSIX does
    QVERIFY(dotted.open(QIODevice::WriteOnly));
    dotted.close();
    QVERIFY(testing::setHiddenAttribute(d.filePath("nascosto.txt")));
    QVERIFY(testing::setSystemAttribute(d.filePath("sistema.sys")));
    QVERIFY(testing::setHiddenAttribute(d.filePath("nascosta")));

    navigation::FolderLoader loader;
    QList<std::pair<fs::Path, fs::FolderContents>> answers;
    QObject::connect(&loader, &navigation::FolderLoader::loaded,
                     [&](const fs::Path &folder, const fs::FolderContents &contents) {
                         answers.append({folder, contents});
                     });
    const fs::Path folder = testing::pathBytes(d.path());
    loader.request(folder, navigation::FolderLoader::Purpose::Open);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].first, folder);
    QCOMPARE(shownOf(*answers[0].second.files), (QStringList{".dotted", "plain.txt"}));
    QCOMPARE(shownOf(*answers[0].second.folders), QStringList{"sub"});

    // Asked again, it reads again; the first answer's names are still whole for whoever kept them.
    testing::makeFiles(d.path(), {"new.doc"});
    QFile::remove(d.filePath("plain.txt"));
    loader.request(folder, navigation::FolderLoader::Purpose::Open);
    QCOMPARE(answers.size(), 2);
    QCOMPARE(shownOf(*answers[1].second.files), (QStringList{".dotted", "new.doc"}));
    QCOMPARE(shownOf(*answers[0].second.files), (QStringList{".dotted", "plain.txt"}));
}
#endif

void TestFolders::loaderFailureCarriesItsPurpose()
{
    QTemporaryDir d;
    navigation::FolderLoader loader;
    int loaded = 0;
    QList<std::pair<int, navigation::FolderLoader::Purpose>> failures;
    QObject::connect(&loader, &navigation::FolderLoader::loaded, [&] { ++loaded; });
    QObject::connect(&loader, &navigation::FolderLoader::failed,
                     [&](const fs::Path &, const DvfError &e, navigation::FolderLoader::Purpose purpose) {
                         failures.append({e.number(), purpose});
                     });
    using P = navigation::FolderLoader::Purpose;
    for (const P purpose : {P::Start, P::Open, P::Drive, P::Stored, P::Refresh})
        loader.request(testing::pathBytes(d.filePath("nowhere")), purpose);
    QCOMPARE(loaded, 0);
    QCOMPARE(
        failures,
        (QList<std::pair<int, P>>{{76, P::Start}, {76, P::Open}, {76, P::Drive}, {76, P::Stored}, {76, P::Refresh}}));
}

void TestFolders::loaderDropsAnswersNoLongerWanted()
{
    // A folder asked for while another is still being read: only the later one is answered.
    using P = navigation::FolderLoader::Purpose;
    navigation::FolderLoader *self = nullptr;
    navigation::FolderLoader loader(nullptr, [&](const fs::Path &folder) {
        if (folder == "/first")
            self->request("/second", P::Open);
        if (folder == "/failing-first") {
            self->request("/second", P::Open);
            inherited::raise(inherited::err::PathNotFound);
        }
        return fs::FolderContents{};
    });
    self = &loader;
    QList<fs::Path> answered;
    QObject::connect(&loader, &navigation::FolderLoader::loaded,
                     [&](const fs::Path &folder) { answered.append(folder); });
    QObject::connect(&loader, &navigation::FolderLoader::failed,
                     [&](const fs::Path &folder) { answered.append("failed " + folder); });
    loader.request("/first", P::Open);
    loader.request("/failing-first", P::Open);
    QCOMPARE(answered, (QList<fs::Path>{"/second", "/second"}));
}

void TestFolders::earlyReadServesTheFirstRequestOnly()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"early.txt", "other/altro.txt"});
    const fs::Path folder = testing::pathBytes(d.path());
    std::atomic<int> reads{0};
    std::weak_ptr<const fs::FolderEntries> earlyNames;
    const navigation::FolderLoader::Reader reader = navigation::readEarly(folder, [&](const fs::Path &f) {
        ++reads;
        return fs::readFolder(f);
    });
    QTRY_COMPARE(reads.load(), 1); // started at once, before anyone asks

    // Another folder first: read on its own, the early read kept for the one it was made for.
    QCOMPARE(shownOf(*reader(testing::pathBytes(d.filePath("other"))).files), QStringList{"altro.txt"});
    QCOMPARE(reads.load(), 2);
    // Written after the early read: the first request gets what that read found, without a second
    // read; the next one reads the disk anew.
    testing::makeFiles(d.path(), {"late.txt"});
    {
        const fs::FolderContents first = reader(folder);
        QCOMPARE(reads.load(), 2);
        QCOMPARE(shownOf(*first.files), QStringList{"early.txt"});
        earlyNames = first.files;
    }
    // Handed over, not kept: once its taker lets the names go, they are gone.
    QVERIFY(earlyNames.expired());
    QCOMPARE(shownOf(*reader(folder).files), (QStringList{"early.txt", "late.txt"}));
    QCOMPARE(reads.load(), 3);
}

void TestFolders::earlyReadFailureReachesTheRequest()
{
    QTemporaryDir d;
    const navigation::FolderLoader::Reader reader = navigation::readEarly(testing::pathBytes(d.filePath("gone")));
    try {
        reader(testing::pathBytes(d.filePath("gone")));
        QFAIL("a folder that is not there was read");
    } catch (const DvfError &e) {
        QCOMPARE(e.number(), 76);
    }
}

void TestFolders::loaderNeverWaitsForAFolderThatDoesNotAnswer_data()
{
    QTest::addColumn<QString>("end"); // "deadline", "Annulla", "another folder", "late answer"
    QTest::newRow("the deadline passes") << "deadline";
    QTest::newRow("the user gives up") << "Annulla";
    QTest::newRow("another folder asked meanwhile") << "another folder";
    QTest::newRow("it answers before the deadline") << "late answer";
}

void TestFolders::loaderNeverWaitsForAFolderThatDoesNotAnswer()
{
    QFETCH(QString, end);
    using P = navigation::FolderLoader::Purpose;
    testing::Gate gate;
    testing::ScopeExit release{[&] { gate.open(); }};
    background::Limits limits;
    limits.atOnceMs = 20;
    limits.slowMs = 100;
    limits.deadlineMs = end == u"late answer" ? 20000 : 600;
    navigation::FolderLoader loader(
        nullptr,
        [&](const fs::Path &folder) {
            if (folder == "/dead")
                gate.pass();
            return fs::FolderContents{};
        },
        limits);
    QList<QByteArray> said;
    QObject::connect(&loader, &navigation::FolderLoader::loaded,
                     [&](const fs::Path &f) { said.append("loaded " + f); });
    QObject::connect(&loader, &navigation::FolderLoader::failed, [&](const fs::Path &f, const DvfError &e) {
        said.append("failed " + f + " " + QByteArray::number(e.number()) + " " + e.description().toUtf8());
    });
    QObject::connect(&loader, &navigation::FolderLoader::waiting,
                     [&](const fs::Path &f) { said.append("waiting " + f); });
    QObject::connect(&loader, &navigation::FolderLoader::settled, [&] { said.append("settled"); });

    QElapsedTimer clock;
    clock.start();
    loader.request("/dead", P::Open);
    QVERIFY2(clock.elapsed() < 1000, "the request waited for the read"); // about atOnceMs
    QVERIFY(said.isEmpty());
    QVERIFY(loader.isWaiting());
    QTRY_COMPARE(said, QList<QByteArray>{"waiting /dead"});

    if (end == u"Annulla")
        loader.cancel();
    if (end == u"another folder") {
        loader.request("/alive", P::Open);
        QCOMPARE(said, (QList<QByteArray>{"waiting /dead", "settled", "loaded /alive"}));
        gate.open();
        QTest::qWait(200); // the dead read's answer, when it comes, is dropped
        QCOMPARE(said.size(), 3);
        return;
    }
    if (end == u"late answer") {
        gate.open();
        QTRY_COMPARE(said, (QList<QByteArray>{"waiting /dead", "settled", "loaded /dead"}));
        return;
    }
    QTRY_COMPARE(said, (QList<QByteArray>{"waiting /dead", "settled", "failed /dead 68 Periferica non disponibile"}));
    QVERIFY(!loader.isWaiting());
    gate.open(); // it answers at last: nobody is told
    QTest::qWait(200);
    QCOMPARE(said.size(), 3);
}

// Read again and again while it does not answer, a folder is read once: every later request
// takes that read's answer. Other calls on its volume wait behind it, on no thread of their own,
// and are never run once nobody waits for them; other volumes are not held. Each folder here
// stands for a volume of its own.
void TestFolders::aFolderThatDoesNotAnswerHoldsOneThread()
{
    using P = navigation::FolderLoader::Purpose;
    testing::Gate gate;
    testing::ScopeExit release{[&] { gate.open(); }};
    std::atomic<int> reads = 0;
    background::Limits limits;
    limits.atOnceMs = 0;
    limits.deadlineMs = 300;
    navigation::FolderLoader loader(
        nullptr,
        [&](const fs::Path &folder) {
            if (folder == "/morta") {
                ++reads;
                gate.pass();
            }
            return fs::FolderContents{};
        },
        limits, [](const fs::Path &folder) { return folder; });
    QList<QByteArray> said;
    QObject::connect(&loader, &navigation::FolderLoader::loaded,
                     [&](const fs::Path &f) { said.append("loaded " + f); });
    QObject::connect(&loader, &navigation::FolderLoader::failed,
                     [&](const fs::Path &f) { said.append("failed " + f); });
    for (int i = 0; i < 1000; ++i)
        loader.request("/morta", P::Refresh);
    QTRY_COMPARE(gate.waiting(), 1);
    QTRY_COMPARE(said, QList<QByteArray>{"failed /morta"}); // the last request's deadline
    for (int i = 0; i < 1000; ++i)
        loader.request("/morta", P::Refresh);
    QTest::qWait(50);
    QCOMPARE(reads.load(), 1);
    QCOMPARE(background::detail::busyLanes(), 1);

    // Another call in the folder waits behind the read, and is dropped with its wait.
    std::atomic<int> checks = 0;
    background::Answer<int> answer;
    bool expired = false;
    answer.expired = [&] { expired = true; };
    background::callMayHang<int>(nullptr, [&] { return ++checks; }, answer, limits, {{"/morta"}, "check /morta"});
    QTRY_VERIFY(expired);
    // Another folder answers at once.
    loader.request("/viva", P::Open);
    QTRY_COMPARE(said.last(), QByteArray("loaded /viva"));

    // It answers at last: the last request waited for takes it, and the thread is let go.
    loader.request("/morta", P::Refresh);
    gate.open();
    QTRY_COMPARE(said.last(), QByteArray("loaded /morta"));
    QCOMPARE(reads.load(), 1);
    QTRY_COMPARE(background::detail::busyLanes(), 0);
    QCOMPARE(checks.load(), 0);
}

void TestFolders::driveListNeverWaitsForAVolumeThatDoesNotAnswer()
{
    // Every volume of this machine's mount table hangs when asked: the list is made all the same,
    // each drive by its root, in about a second; the labels come when the volumes answer.
    testing::Gate gate;
    testing::ScopeExit release{[&] { gate.open(); }};
    QElapsedTimer clock;
    clock.start();
    navigation::DriveListBox drives(nullptr, {}, [&](const QString &) {
        gate.pass();
        return fs::VolumeState{true, QStringLiteral("ETICHETTA")};
    });
    QVERIFY2(clock.elapsed() < 5 * navigation::DriveListBox::StateWaitMs, qPrintable(QString::number(clock.elapsed())));
    const QList<fs::Volume> table = fs::mountedVolumes();
    QCOMPARE(drives.count(), table.size());
    QCOMPARE(drives.itemText(0), FirstDriveText);
    gate.open();
    QTRY_COMPARE(drives.itemText(0), FirstDriveText + QStringLiteral(" [ETICHETTA]"));
    QCOMPARE(drives.rootOf(FirstDriveText + QStringLiteral(" [ETICHETTA]")), FirstRoot);

    // Volumes that answer at once: a volume not ready is left out, the first ("/") never.
    navigation::DriveListBox answered(nullptr, {}, [](const QString &root) {
        return fs::VolumeState{false, root == testing::pathText(FirstRoot) ? QStringLiteral("RADICE") : QString()};
    });
    QCOMPARE(answered.count(), 1);
    QCOMPARE(answered.itemText(0), FirstDriveText + QStringLiteral(" [RADICE]"));
}

#ifdef Q_OS_UNIX
// Names that differ only in case, which a Windows folder cannot hold side by side.
void TestFolders::fileListHoldsWhatItIsGiven()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(),
                       {"b.txt", "a.txt", "A.txt", "_x", "Zeta", "10.txt", "9.txt",
                        QString::fromUtf8("\u00e9t\u00e9.txt"), QString::fromUtf8("\u00c9cole")});
    QCOMPARE(fs::normalFolder(testing::pathBytes(d.path() + QStringLiteral("/sub/../"))),
             QFileInfo(d.path()).canonicalFilePath());
    QCOMPARE(fs::normalFolder(testing::pathBytes(QStringLiteral("/"))), QStringLiteral("/"));
    const fs::Path folder = testing::pathBytes(d.path());
    navigation::FileListBox files;
    QCOMPARE(files.listCount(), 0);
    files.set(folder, fs::readFolder(folder).files);
    // Italian order, case-insensitive, ties by exact bytes.
    QCOMPARE(shownOf(*files.entries()),
             (QStringList{"_x", "10.txt", "9.txt", "A.txt", "a.txt", "b.txt", QString::fromUtf8("\u00c9cole"),
                          QString::fromUtf8("\u00e9t\u00e9.txt"), "Zeta"}));
    QCOMPARE(files.listCount(), 9);
    QCOMPARE(files.list(3), QStringLiteral("A.txt"));
    QCOMPARE(files.path(), d.path());
    // Letting the names go keeps the folder, and whoever shares the names keeps them whole.
    const std::shared_ptr<const fs::FolderEntries> kept = files.entries();
    files.clearNames();
    QCOMPARE(files.listCount(), 0);
    QCOMPARE(files.pathBytes(), folder);
    QCOMPARE(kept->size(), 9);
}
#endif

void TestFolders::dirListShowsAncestorsThenSubfolders()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"top/beta/", "top/Alpha/", "top/file.txt"});
    makeHiddenFolder(d.filePath("top"), QStringLiteral("secret"));
    navigation::DirListBox dirs(nullptr, nullptr);
    QList<fs::Path> opened;
    QObject::connect(&dirs, &navigation::DirListBox::opened, [&](const fs::Path &folder) { opened.append(folder); });
    const QString top = d.filePath("top");
    const fs::Path clean = fs::normalFolder(testing::pathBytes(top + QStringLiteral("/beta/..")));
    dirs.showFolder(clean, *fs::readFolder(clean).folders);
    QCOMPARE(dirs.path(), top);
    QVERIFY(opened.isEmpty()); // showing raises nothing
    QCOMPARE(dirs.count(), rowsAbove(top) + 1 + 2); // the root, each ancestor, the folder, two sub-folders
    QCOMPARE(dirs.item(0)->text(), testing::asShown(testing::pathText(FirstRoot)));
    QCOMPARE(dirs.item(dirs.count() - 2)->text().trimmed(), QStringLiteral("Alpha"));
    QCOMPARE(dirs.item(dirs.count() - 1)->text().trimmed(), QStringLiteral("beta"));
    QCOMPARE(dirs.currentRow(), rowsAbove(top));

    // Opening an entry asks for its folder; the list shows what it showed until it is given more.
    emit dirs.itemActivated(dirs.item(dirs.count() - 1));
    emit dirs.itemActivated(dirs.item(dirs.currentRow() - 1)); // the folder's parent
    QCOMPARE(opened,
             (QList<fs::Path>{testing::pathBytes(top + QStringLiteral("/beta")), testing::pathBytes(d.path())}));
    QCOMPARE(dirs.path(), top);
}

void TestFolders::dirListHeadedByTheDriveRoot()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"vol/inner/deeper/"});
    const QString vol = d.filePath("vol");
    navigation::DriveListBox drives(nullptr, [&] { return QList<fs::Volume>{{"/", {}}, {vol, "DATA"}}; });
    navigation::DirListBox dirs(nullptr, &drives);
    const fs::Path inner = testing::pathBytes(vol + QStringLiteral("/inner"));
    dirs.showFolder(inner, *fs::readFolder(inner).folders);
    QCOMPARE(dirs.item(0)->text(), testing::asShown(vol)); // the drive's root heads the list
    QCOMPARE(dirs.item(1)->text().trimmed(), QStringLiteral("inner"));
    QCOMPARE(dirs.item(2)->text().trimmed(), QStringLiteral("deeper"));
    QCOMPARE(dirs.count(), 3);
}

#ifdef Q_OS_UNIX
void TestFolders::dirListEntersEachFolderByItsBytes()
{
    // "caf\xE9" (not UTF-8) and "caf\uFFFD" show the same text, and a TAB shows as U+FFFD too:
    // every row still asks for the very folder it was read from.
    QTemporaryDir d;
    const QByteArray base = testing::pathBytes(d.path());
    const QList<QByteArray> subs{base + "/caf\xe9", base + "/caf\xef\xbf\xbd", base + "/tab\there"};
    for (const QByteArray &sub : subs)
        QVERIFY(::mkdir(sub.constData(), 0700) == 0);
    QVERIFY(::mkdir((subs[0] + "/inner").constData(), 0700) == 0);
    navigation::DirListBox dirs(nullptr, nullptr);
    dirs.showFolder(base, *fs::readFolder(base).folders);
    QList<QByteArray> opened;
    QObject::connect(&dirs, &navigation::DirListBox::opened, [&](const QByteArray &f) { opened.append(f); });
    auto entriesShowing = [&](const QString &text) {
        QList<int> rows;
        for (int i = 0; i < dirs.count(); ++i)
            if (dirs.item(i)->text().trimmed() == text)
                rows.append(i);
        return rows;
    };
    const QString lookAlike = QString::fromUtf8("caf\uFFFD");
    const QString tab = QString::fromUtf8("tab\uFFFDhere");
    QCOMPARE(entriesShowing(lookAlike).size(), 2);
    QCOMPARE(entriesShowing(tab).size(), 1);
    for (int k = 0; k < 2; ++k)
        emit dirs.itemActivated(dirs.item(entriesShowing(lookAlike).at(k)));
    emit dirs.itemActivated(dirs.item(entriesShowing(tab).first()));
    std::sort(opened.begin(), opened.end());
    QCOMPARE(opened, subs);
    // Inside the folder that is not text: its own sub-folder is listed and its ancestors lead back.
    dirs.showFolder(subs[0], *fs::readFolder(subs[0]).folders);
    QCOMPARE(dirs.path(), subs[0]);
    QCOMPARE(dirs.item(dirs.count() - 1)->text().trimmed(), QStringLiteral("inner"));
    QCOMPARE(dirs.currentItem()->text().trimmed(), lookAlike);
    ::rmdir((subs[0] + "/inner").constData());
    ::rmdir(subs[0].constData());
}
#endif

void TestFolders::driveList()
{
    QTemporaryDir d;
    const QString vol = d.path();
    QDir::setCurrent(vol);
    // The system's root ("/", on Windows the system drive's), and a volume mounted inside it.
    const fs::Volume top{fs::textOf(fs::systemRoot()), {}};
    navigation::DriveListBox drives(nullptr, [&] { return QList<fs::Volume>{top, {vol, "DATA"}}; });
    // The start-up drive is the one holding the current folder.
    QCOMPARE(drives.drive(), vol + QStringLiteral(" [DATA]"));
    QCOMPARE(drives.currentFolderOf(drives.drive()), vol);
    QCOMPARE(drives.driveTextFor(fs::systemRoot() + "usr"), top.driveText());

    int changes = 0;
    QObject::connect(&drives, &navigation::DriveListBox::changed, [&] { ++changes; });
    drives.setDrive(vol + QStringLiteral(" [DATA]")); // no real change
    QCOMPARE(changes, 0);
    drives.setDrive(top.driveText());
    QCOMPARE(changes, 1);
    QCOMPARE(drives.drive(), top.driveText());
    drives.setDrive(vol); // the root path alone names the drive too
    QCOMPARE(changes, 2);
    try {
        drives.setDrive(QStringLiteral("/no/such/volume"));
        QFAIL("an unknown drive must be refused");
    } catch (const DvfError &e) {
        QCOMPARE(e.number(), 68);
    }
    QCOMPARE(drives.drive(), vol + QStringLiteral(" [DATA]"));
    QDir::setCurrent(QStringLiteral("/"));
}

// A rename onto a share that stopped answering touches the source's volume too: a call on the
// source's volume alone still answers at once, and only calls that touch both wait behind it.
void TestFolders::aCallStuckOnTwoVolumesHoldsNeitherAlone()
{
    testing::Gate gate;
    testing::ScopeExit release{[&] { gate.open(); }};
    background::Limits limits;
    limits.atOnceMs = 0;
    limits.deadlineMs = 100;
    bool renameExpired = false;
    background::Answer<int> rename;
    rename.expired = [&] { renameExpired = true; };
    background::callMayHang<int>(nullptr,
                                 [&] {
                                     gate.pass();
                                     return 1;
                                 },
                                 rename, limits, {{"/locale", "/rete"}, {}});
    QTRY_VERIFY(renameExpired); // past its deadline

    // The source's folder is read at once.
    limits.atOnceMs = 5000;
    std::optional<int> read;
    background::Answer<int> readAnswer;
    readAnswer.done = [&](int v) { read = v; };
    QVERIFY(
        !background::callMayHang<int>(nullptr, [] { return 7; }, readAnswer, limits, {{"/locale"}, "read /locale"}));
    QCOMPARE(read, 7);

    // A second rename between the same volumes waits behind the first, on its thread.
    limits.atOnceMs = 0;
    std::atomic<int> secondRuns = 0;
    bool secondExpired = false;
    background::Answer<int> second;
    second.expired = [&] { secondExpired = true; };
    background::callMayHang<int>(nullptr, [&] { return ++secondRuns; }, second, limits, {{"/rete", "/locale"}, {}});
    QCOMPARE(background::detail::busyLanes(), 1);
    QTRY_VERIFY(secondExpired);
    gate.open();
    QTRY_COMPARE(background::detail::busyLanes(), 0);
    QCOMPARE(secondRuns.load(), 0); // nobody waited for it any more: never run
}

// A call queued behind one that does not answer is dropped once nobody waits for it; a caller that
// asks for the same call at that very moment gets an answer all the same, never silence.
void TestFolders::aCallerJoiningAsTheCallIsDroppedIsAnswered()
{
    testing::Gate gate;
    testing::ScopeExit release{[&] { gate.open(); }};
    background::Limits limits;
    limits.atOnceMs = 0;
    limits.deadlineMs = 100;
    bool holdExpired = false;
    background::Answer<int> hold;
    hold.expired = [&] { holdExpired = true; };
    background::callMayHang<int>(nullptr,
                                 [&] {
                                     gate.pass();
                                     return 0;
                                 },
                                 hold, limits, {{"/v"}, "hold"});
    QTRY_VERIFY(holdExpired);
    bool lookExpired = false;
    background::Answer<int> look;
    look.expired = [&] { lookExpired = true; };
    std::atomic<int> runs = 0;
    const std::function<int()> work = [&runs] { return ++runs; };
    background::callMayHang<int>(nullptr, work, look, limits, {{"/v"}, "look /v"});
    QTRY_VERIFY(lookExpired); // queued, and given up

    // As the held call ends, its thread drops the unwanted look; right then the look is asked again.
    auto callers = std::make_shared<background::detail::Callers<int>>();
    background::detail::Callers<int>::Caller me{std::make_shared<background::detail::Pending<int>>(),
                                                std::make_shared<QPromise<void>>(),
                                                std::make_shared<std::atomic<bool>>(true)};
    me.done->start();
    background::detail::setDroppedHook([&] {
        background::detail::setDroppedHook({});
        callers->list.push_back(me);
        background::detail::LaneJob job;
        job.what = QByteArray(typeid(int).name()) + '\0' + "look /v";
        job.volumes = {"/v"};
        job.deadlineMs = 100;
        job.wanted = [callers] { return callers->anyWanted(); };
        job.run = [callers, work] { callers->answer.emplace(work()); };
        job.deliver = [callers] { callers->deliver(); };
        job.callers = callers;
        background::detail::enqueue(std::move(job), [&](const std::shared_ptr<void> &other) {
            auto *joined = static_cast<background::detail::Callers<int> *>(other.get());
            const std::lock_guard<std::mutex> hold(joined->lock);
            joined->list.push_back(me);
        });
    });
    gate.open();
    const std::optional<int> got = me.pending->takeWithin(5000);
    background::detail::setDroppedHook({});
    QVERIFY2(got.has_value(), "a caller was dropped without an answer");
    QCOMPARE(*got, 1); // run once, for the caller that asked again
    QTRY_COMPARE(background::detail::busyLanes(), 0);
}

DVF_TEST_CLASS(TestFolders);
#include "tst_navigation.moc"
