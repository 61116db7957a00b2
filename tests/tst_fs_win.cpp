// The file operations under the window on Windows: the rename that never replaces (MoveFileExW),
// the move to another drive by copy, the check that keeps the caret-line actions off folders, the
// private temporary file, Win32's error codes, names between WTF-8 and UTF-16, and the walk of a
// folder tree past junctions and links.
#include "fs/file_ops.h"
#include "fs/file_ops_testing.h"
#include "fs/folder_read.h"
#include "fs/paths.h"
#include "fs/tree_walk.h"
#include "fs/wide_win.h"
#include "fs/winerror_win.h"
#include "inherited/errors.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

using inherited::DvfError;

namespace {

DvfError errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DvfError &e) {
        return e;
    }
    return DvfError(-1, QStringLiteral("no error"));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(content) != content.size())
        qFatal("cannot make fixture %s", qPrintable(path));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every name in a folder, the hidden and system ones too: a half-made copy is hidden.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray bigContent(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

// What `program` wrote, when it ended well.
std::optional<QString> runOf(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// `path` as the host names it, under Wine.
QString hostPath(const QString &path)
{
    return runOf("winepath", {"-u", QDir::toNativeSeparators(path)}).value_or(QString());
}

// Runs a host program under Wine, which gives no handle to wait on for it, until `done` holds.
bool runOnHost(const QString &program, const QStringList &arguments, const std::function<bool()> &done)
{
    if (!QProcess::startDetached(program, arguments))
        return false;
    for (int waited = 0; !done(); waited += 20) {
        if (waited > 10000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A link at `link` to `target`, of the kind asked: "junction", "symlink" (to a folder) and "file"
// (a link made as a file's, whatever it leads to) as mklink makes them (a link needs the right to
// make links, or the developer mode), "posix" a host link under Wine, which shows it as a plain
// folder. Empty when made; else why not. removeLink takes it away, before the fixture goes: the
// fixture's removal would follow it.
QString makeLink(const QString &kind, const QString &link, const QString &target)
{
    if (kind == u"posix") {
        if (!testing::underWine())
            return QStringLiteral("a host link is made only under Wine");
        const QString hostLink = hostPath(link), hostTarget = hostPath(target);
        if (hostLink.isEmpty() || hostTarget.isEmpty()
            || !runOnHost("Z:/bin/ln", {"-s", hostTarget, hostLink}, [&] { return QFileInfo(link).isDir(); }))
            return QStringLiteral("no host link made through Wine");
        return {};
    }
    QStringList arguments{"/c", "mklink"};
    if (kind != u"file")
        arguments.append(kind == u"junction" ? "/J" : "/D");
    runOf("cmd", arguments << QDir::toNativeSeparators(link) << QDir::toNativeSeparators(target));
    // Wine's mklink says it made the link, and makes nothing.
    const QFileInfo made(link);
    if (kind == u"junction" ? !made.isJunction() : !made.isSymLink())
        return QStringLiteral("this system made no %1 (Wine makes no reparse points)")
            .arg(kind == u"junction"   ? "junction"
                     : kind == u"file" ? "file link"
                                       : "folder link");
    return {};
}

void removeLink(const QString &kind, const QString &link)
{
    if (kind == u"posix")
        runOnHost("Z:/bin/rm", {"-f", hostPath(link)}, [&] { return !QFileInfo::exists(link); });
    else if (kind == u"file")
        QFile::remove(link);
    else
        QDir().rmdir(link); // the link alone, not where it leads
}

QStringList bytesOf(const fs::FolderEntries &entries)
{
    QStringList list;
    for (qsizetype i = 0; i < entries.size(); ++i)
        list.append(QString::fromUtf8(entries.bytes(i)));
    return list;
}

} // namespace

class TestWindowsFileOps : public QObject {
    Q_OBJECT
private slots:
    void renameOnOneDrive_data();
    void renameOnOneDrive();
    void moveToAnotherDrive_data();
    void moveToAnotherDrive();
    void progressRoutine_data();
    void progressRoutine();
    void sourceMustStayTheSame_data();
    void sourceMustStayTheSame();
    void staleCopiesOfGoneMoversAreCleaned();
    void noFileId_data();
    void noFileId();
    void openableFile_data();
    void openableFile();
    void writePrivateFile_data();
    void writePrivateFile();
    void errorTexts_data();
    void errorTexts();
    void wideNames_data();
    void wideNames();
    void systemPaths_data();
    void systemPaths();
    void walkTreePaths_data();
    void walkTreePaths();
    void walkTreeLinks_data();
    void walkTreeLinks();
    void walkTreeFileLinks_data();
    void walkTreeFileLinks();
    void walkTreeRootErrors_data();
    void walkTreeRootErrors();
};

void TestWindowsFileOps::renameOnOneDrive_data()
{
    QTest::addColumn<QString>("source"); // "" for a name that is not there
    QTest::addColumn<QString>("target"); // relative to the fixture; "" for an empty name
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    QTest::newRow("into another folder") << "a"
                                         << "sub/b" << 0 << "";
    QTest::newRow("existing target") << "a"
                                     << "sub/taken" << 58 << "File già esistente";
    QTest::newRow("existing target, same name") << "a"
                                                << "a" << 58 << "File già esistente";
    QTest::newRow("old file gone") << ""
                                   << "sub/b" << 53 << "Impossibile trovare il file";
    QTest::newRow("no such folder") << "a"
                                    << "nowhere/b" << 76 << "Impossibile trovare il percorso";
    QTest::newRow("empty new name") << "a"
                                    << "" << 52 << "Nome o numero di file non valido";
}

void TestWindowsFileOps::renameOnOneDrive()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, error);
    QFETCH(QString, description);
    QTemporaryDir dir;
    testing::makeFiles(dir.path(), {"sub/"});
    writeFile(dir.filePath("sub/taken"), "taken");
    if (!source.isEmpty())
        writeFile(dir.filePath(source), "mine");
    const fs::Path from = testing::pathBytes(dir.filePath(source.isEmpty() ? QStringLiteral("a") : source));
    const fs::Path to = target.isEmpty() ? fs::Path() : testing::pathBytes(dir.filePath(target));

    const DvfError e = errorOf([&] { fs::renameNoReplace(from, to); });

    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QVERIFY(!QFileInfo::exists(dir.filePath(source)));
        QCOMPARE(readFile(dir.filePath(target)), QByteArray("mine"));
        return;
    }
    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
    // Both files as they were: MoveFileExW replaced nothing.
    if (!source.isEmpty())
        QCOMPARE(readFile(dir.filePath(source)), QByteArray("mine"));
    QCOMPARE(readFile(dir.filePath("sub/taken")), QByteArray("taken"));
}

void TestWindowsFileOps::moveToAnotherDrive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error"); // 0: the move succeeds
    QTest::addColumn<QString>("description");
    QTest::newRow("arrives whole") << "whole" << 0 << "";
    QTest::newRow("read-only file keeps its mark") << "read-only" << 0 << "";
    QTest::newRow("existing target") << "exists" << 58 << "File già esistente";
    QTest::newRow("cancelled") << "cancel" << 18 << "Interruzione da parte dell'utente";
    QTest::newRow("disk full midway") << "full" << 61 << "Disco pieno";
    QTest::newRow("I/O error midway") << "io" << 57 << "Errore di I/O della periferica";
}

void TestWindowsFileOps::moveToAnotherDrive()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, description);
    QTemporaryDir disk;
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QString from = disk.filePath("grande.bin");
    const QString to = other->filePath("grande.bin");
    const QByteArray content = bigContent(3 << 20);
    writeFile(from, content);
    if (kind == u"read-only")
        QVERIFY(QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    if (kind == u"exists")
        writeFile(to, "theirs");
    testing::ScopeExit writable{[&] {
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }};

    // Wine's copy never calls its progress routine: the cancel and the faults are seen once the
    // bytes are there, before the copy has its name; that is what is checked here.
    fs::CopyControl control;
    fs::seams::Faults faults;
    std::atomic<bool> cancelled{kind == u"cancel"};
    control.cancelled = [&] { return cancelled.load(); };
    if (kind == u"full" || kind == u"io") {
        faults.failWritesAfter = 1 << 20;
        faults.failWith = kind == u"io" ? fs::seams::Faults::Kind::DeviceIo : fs::seams::Faults::Kind::DiskFull;
    }
    QList<qint64> reported;
    control.progress = [&](qint64 done, qint64 total) {
        QCOMPARE(total, qint64(content.size()));
        reported.append(done);
        QVERIFY(!QFileInfo::exists(to)); // no name the user sees while it copies
    };

    const DvfError e =
        errorOf([&] { fs::seams::renameNoReplace(testing::pathBytes(from), testing::pathBytes(to), control, faults); });

    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QVERIFY(!QFileInfo::exists(from));
        QVERIFY(readFile(to) == content);
        QCOMPARE(reported.value(reported.size() - 1), qint64(content.size()));
        QCOMPARE(namesIn(other->path()), QStringList{"grande.bin"}); // no hidden leftover
        QCOMPARE(QFileInfo(to).isWritable(), kind != u"read-only");
        // Listed as any file: the copy's hidden mark went when it got its name.
        QCOMPARE(fs::readFolder(testing::pathBytes(other->path())).files->shownList(), QStringList{"grande.bin"});
        return;
    }
    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
    QVERIFY(readFile(from) == content); // the original as it was
    if (kind == u"exists") {
        QCOMPARE(readFile(to), QByteArray("theirs"));
        QCOMPARE(namesIn(other->path()), QStringList{"grande.bin"});
    } else {
        QCOMPARE(namesIn(other->path()), QStringList{}); // no partial copy, no hidden leftover
    }
}

void TestWindowsFileOps::progressRoutine_data()
{
    // The copy's progress routine, called as CopyFileExW calls it on Windows (Wine's never does):
    // the routine hides the copy, flushes it, reports, cancels and stops on a failed write.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error"); // 0: the move succeeds
    QTest::addColumn<QString>("description");
    QTest::newRow("arrives whole") << "whole" << 0 << "";
    QTest::newRow("read-only file keeps its mark") << "read-only" << 0 << "";
    QTest::newRow("cancelled at the first report") << "cancel" << 18 << "Interruzione da parte dell'utente";
    QTest::newRow("disk full midway") << "full" << 61 << "Disco pieno";
    QTest::newRow("I/O error midway") << "io" << 57 << "Errore di I/O della periferica";
}

void TestWindowsFileOps::progressRoutine()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, description);
    QTemporaryDir disk;
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QString from = disk.filePath("grande.bin");
    const QString to = other->filePath("grande.bin");
    const QByteArray content = bigContent(20 << 20); // more than two reports of the copy
    writeFile(from, content);
    if (kind == u"read-only")
        QVERIFY(QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    testing::ScopeExit writable{[&] {
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }};

    fs::CopyControl control;
    fs::seams::Faults faults;
    faults.progressRoutineCalled = true;
    if (kind == u"full" || kind == u"io") {
        faults.failWritesAfter = 9 << 20;
        faults.failWith = kind == u"io" ? fs::seams::Faults::Kind::DeviceIo : fs::seams::Faults::Kind::DiskFull;
    }
    std::atomic<bool> cancelled{false};
    control.cancelled = [&] { return cancelled.load(); };
    QList<qint64> reported;
    QList<qint64> flushed;
    // While it is written the copy is one hidden file, under no name the user sees.
    const auto copyIsHidden = [&] {
        const QStringList names = namesIn(other->path());
        QCOMPARE(names.size(), 1);
        QVERIFY(names.first() != u"grande.bin");
        QVERIFY(QFileInfo(other->filePath(names.first())).isHidden());
    };
    control.progress = [&](qint64 done, qint64 total) {
        QCOMPARE(total, qint64(content.size()));
        reported.append(done);
        copyIsHidden();
        if (kind == u"cancel")
            cancelled = true;
    };
    faults.streamFlushed = [&](qint64 size) {
        flushed.append(size);
        copyIsHidden();
    };

    const DvfError e =
        errorOf([&] { fs::seams::moveByCopy(testing::pathBytes(from), testing::pathBytes(to), control, faults); });

    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QCOMPARE(reported, (QList<qint64>{8 << 20, 16 << 20, 20 << 20}));
        QCOMPARE(flushed, QList<qint64>{content.size()}); // the one stream, once whole
        QVERIFY(!QFileInfo::exists(from));
        QVERIFY(readFile(to) == content);
        QCOMPARE(namesIn(other->path()), QStringList{"grande.bin"});
        QVERIFY(!QFileInfo(to).isHidden());
        QCOMPARE(QFileInfo(to).isWritable(), kind != u"read-only");
        return;
    }
    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
    QCOMPARE(reported, QList<qint64>{8 << 20});
    QVERIFY(flushed.isEmpty());
    QVERIFY(readFile(from) == content);
    QCOMPARE(namesIn(other->path()), QStringList{}); // no partial copy, no hidden leftover
}

void TestWindowsFileOps::sourceMustStayTheSame_data()
{
    // Another program at work on the original while it is copied: what it made stays, the copy goes.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("description");
    QTest::newRow("another file in its place") << "replaced"
                                               << "sostituito";
    QTest::newRow("the same file, grown") << "grown"
                                          << "modificato";
    QTest::newRow("the same file, rewritten at the same size") << "rewritten"
                                                               << "modificato";
}

void TestWindowsFileOps::sourceMustStayTheSame()
{
    QFETCH(QString, change);
    QFETCH(QString, description);
    QTemporaryDir disk;
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QString from = disk.filePath("a.txt");
    writeFile(from, "mine");
    QByteArray now;
    fs::seams::Faults faults;
    faults.beforeSourceGoes = [&] {
        if (change == u"replaced") {
            QVERIFY(QFile::rename(from, from + ".old"));
            writeFile(from, "mine"); // the same content and size: only its identity tells
            now = "mine";
            return;
        }
        QFile f(from);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (change == u"grown") {
            QVERIFY(f.seek(f.size()));
            QCOMPARE(f.write("+"), qint64(1));
            now = "mine+";
        } else {
            QCOMPARE(f.write("MINE"), qint64(4));
            now = "MINE";
        }
        // Its last write time moves on whatever the clock's grain.
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    };

    const DvfError e = errorOf([&] {
        fs::seams::moveByCopy(testing::pathBytes(from), testing::pathBytes(other->filePath("a.txt")), {}, faults);
    });

    QCOMPARE(e.number(), 75);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
    QCOMPARE(readFile(from), now);
    QCOMPARE(namesIn(other->path()), QStringList{});
}

void TestWindowsFileOps::noFileId_data()
{
    // A file system that gives no file id cannot tell the original from a file put in its place:
    // the original is never removed, and a copy that is not to be kept goes by its handle.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    QTest::newRow("copied, the original kept, and said") << "copied" << 75 << "l'originale non è stato rimosso";
    QTest::newRow("cancelled after the last byte") << "cancel" << 18 << "Interruzione da parte dell'utente";
    QTest::newRow("the name taken at the last moment") << "taken" << 58 << "File già esistente";
}

// Hidden copies a killed mover left in the target folder go with the next move there; those of a
// mover still running, of the old naming or not ours at all stay.
void TestWindowsFileOps::staleCopiesOfGoneMoversAreCleaned()
{
    QTemporaryDir disk;
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    QProcess ended;
    ended.start(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("exit")});
    QVERIFY(ended.waitForFinished(20000));
    const QString gonePid = QString::number(ended.processId() > 0 ? ended.processId() : 999999);
    const QString livePid = QString::number(QCoreApplication::applicationPid());
    const QStringList names{
        ".a.txt.dravina-" + gonePid + "-k3x9", // a killed mover's copy: goes
        ".b.txt.dravina-" + livePid + "-2p", // this running mover's: stays
        ".c.txt.dravina-q8z", // the old naming, owner unknown: stays
        "e.txt.dravina-" + gonePid + "-k3x9", // not hidden: the user's own
    };
    for (const QString &n : names)
        writeFile(other->filePath(n), "half");
    const QString from = disk.filePath("f.txt");
    writeFile(from, "moved");
    fs::moveByCopy(testing::pathBytes(from), testing::pathBytes(other->filePath("f.txt")), {});
    QStringList expected{names[1], names[2], names[3], "f.txt"};
    expected.sort();
    QCOMPARE(namesIn(other->path()), expected);
}

void TestWindowsFileOps::noFileId()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, description);
    QTemporaryDir disk;
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QString from = disk.filePath("a.bin");
    const QString to = other->filePath("a.bin");
    const QByteArray content = bigContent(300000);
    writeFile(from, content);
    fs::seams::Faults faults;
    faults.noFileIds = true;
    fs::CopyControl control;
    bool copied = false;
    control.progress = [&](qint64 done, qint64 total) {
        copied = done == total;
        if (copied && kind == u"taken")
            writeFile(to, "theirs");
    };
    control.cancelled = [&] { return copied && kind == u"cancel"; };

    const DvfError e =
        errorOf([&] { fs::seams::moveByCopy(testing::pathBytes(from), testing::pathBytes(to), control, faults); });

    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
    QVERIFY(readFile(from) == content); // never removed
    if (kind == u"copied") {
        QVERIFY(readFile(to) == content);
        QCOMPARE(namesIn(other->path()), QStringList{"a.bin"});
    } else if (kind == u"taken") {
        QCOMPARE(readFile(to), QByteArray("theirs"));
        QCOMPARE(namesIn(other->path()), QStringList{"a.bin"}); // no hidden copy beside it
    } else {
        QCOMPARE(namesIn(other->path()), QStringList{});
    }
}

void TestWindowsFileOps::openableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    QTest::newRow("regular file") << "regular" << 0 << "";
    QTest::newRow("folder") << "folder" << 75 << "cartella";
    QTest::newRow("missing") << "missing" << 53 << "Impossibile trovare il file";
    QTest::newRow("under a missing folder") << "deeper" << 53 << "Impossibile trovare il file";
}

void TestWindowsFileOps::openableFile()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, description);
    QTemporaryDir dir;
    QString path = dir.filePath("x");
    if (kind == u"regular")
        writeFile(path, "x");
    else if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir("x"));
    else if (kind == u"deeper")
        path = dir.filePath("nowhere/x");

    const DvfError e = errorOf([&] { fs::requireOpenableFile(testing::pathBytes(path)); });
    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        return;
    }
    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
}

void TestWindowsFileOps::writePrivateFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error"); // 0: written
    QTest::newRow("new file") << "new" << 0;
    QTest::newRow("existing, longer file") << "existing" << 0;
    QTest::newRow("a folder in its place") << "folder" << 75;
}

void TestWindowsFileOps::writePrivateFile()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("dvftmp.txt");
    if (kind == u"existing")
        writeFile(path, "a much longer old content");
    else if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir("dvftmp.txt"));

    const DvfError e = errorOf([&] { fs::writePrivateFile(path, "secret"); });
    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QCOMPARE(readFile(path), QByteArray("secret"));
        QVERIFY(testing::onlyOwnerMayAccess(path));
    } else {
        QCOMPARE(e.number(), error);
        QVERIFY(QFileInfo(path).isDir());
    }
}

void TestWindowsFileOps::errorTexts_data()
{
    QTest::addColumn<int>("code"); // GetLastError()
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    QTest::newRow("ERROR_FILE_NOT_FOUND") << 2 << 53 << "Impossibile trovare il file";
    QTest::newRow("ERROR_PATH_NOT_FOUND") << 3 << 76 << "Impossibile trovare il percorso";
    // Windows' own programs show a denied path as 75 and a file another program holds as 70.
    QTest::newRow("ERROR_ACCESS_DENIED") << 5 << 75 << "Errore di accesso al percorso o al file";
    QTest::newRow("ERROR_SHARING_VIOLATION") << 32 << 70 << "Autorizzazione negata";
    QTest::newRow("ERROR_FILE_EXISTS") << 80 << 58 << "File già esistente";
    QTest::newRow("ERROR_ALREADY_EXISTS") << 183 << 58 << "File già esistente";
    QTest::newRow("ERROR_DISK_FULL") << 112 << 61 << "Disco pieno";
    QTest::newRow("ERROR_NOT_READY, an empty card reader") << 21 << 68 << "Periferica non disponibile (nessun supporto";
    QTest::newRow("ERROR_INVALID_NAME") << 123 << 52 << "Nome o numero di file non valido";
    QTest::newRow("ERROR_BAD_NETPATH, a share that has gone") << 53 << 68 << "Periferica non disponibile";
    QTest::newRow("ERROR_PRIVILEGE_NOT_HELD, a link made without the right")
        << 1314 << 70 << "Autorizzazione negata (operazione non permessa)";
    QTest::newRow("ERROR_LOGON_FAILURE, a share that refuses the user")
        << 1326 << 70 << "Autorizzazione negata (nome utente o password";
    QTest::newRow("ERROR_VIRUS_INFECTED")
        << 225 << 70 << "Autorizzazione negata (il file è stato bloccato dall'antivirus)";
    QTest::newRow("ERROR_VIRUS_DELETED") << 226 << 70
                                         << "Autorizzazione negata (il file è stato bloccato dall'antivirus)";
    QTest::newRow("ERROR_CANT_ACCESS_FILE") << 1920 << 75 << "Errore di accesso al percorso o al file (il sistema non";
    QTest::newRow("ERROR_INVALID_REPARSE_DATA")
        << 4392 << 75 << "Errore di accesso al percorso o al file (collegamento";
    QTest::newRow("ERROR_FILE_ENCRYPTED") << 6002 << 70 << "Autorizzazione negata (il file è cifrato";
    // What no row stands for: the same fallback as on POSIX, with the system's code.
    QTest::newRow("unknown") << 1234 << 75 << "Errore di accesso al percorso o al file (errore di sistema 1234)";
}

void TestWindowsFileOps::errorTexts()
{
    QFETCH(int, code);
    QFETCH(int, number);
    QFETCH(QString, description);
    const DvfError e = fs::fromWinError(static_cast<unsigned long>(code));
    QCOMPARE(e.number(), number);
    QVERIFY2(e.description().startsWith(description), qPrintable(e.description()));
}

void TestWindowsFileOps::wideNames_data()
{
    // Names that Wine cannot make on disk (a lone surrogate) are checked here, between the two forms.
    QTest::addColumn<QString>("wide"); // UTF-16 code units, lone surrogates included
    QTest::addColumn<QByteArray>("wtf8");
    QTest::newRow("ASCII") << QStringLiteral("plain.txt") << QByteArray("plain.txt");
    QTest::newRow("two-byte letter") << QString::fromUtf8("caf\u00e9") << QByteArray("caf\xc3\xa9");
    QTest::newRow("three-byte sign") << QString::fromUtf8("\u20ac 5") << QByteArray("\xe2\x82\xac 5");
    QTest::newRow("a real U+FFFD") << QString::fromUtf8("\uFFFD") << QByteArray("\xef\xbf\xbd");
    QTest::newRow("surrogate pair, one four-byte character") << QString::fromUtf16(u"a\U0001F600b")
                                                             << QByteArray("a\xf0\x9f\x98\x80"
                                                                           "b");
    QTest::newRow("lone high surrogate") << QString::fromUtf16(u"\xD800.txt") << QByteArray("\xed\xa0\x80.txt");
    QTest::newRow("lone low surrogate") << QString::fromUtf16(u"x\xDFFF") << QByteArray("x\xed\xbf\xbf");
    QTest::newRow("low then high: two lone ones")
        << QString::fromUtf16(u"\xDC00\xD83D") << QByteArray("\xed\xb0\x80\xed\xa0\xbd");
    QTest::newRow("high at the very end") << QString::fromUtf16(u"a\xDBFF") << QByteArray("a\xed\xaf\xbf");
}

void TestWindowsFileOps::wideNames()
{
    QFETCH(QString, wide);
    QFETCH(QByteArray, wtf8);
    const std::wstring units(reinterpret_cast<const wchar_t *>(wide.utf16()), size_t(wide.size()));
    QCOMPARE(fs::win::fromWide(units), wtf8);
    QVERIFY(fs::win::toWide(wtf8) == units);
    // The same through the program's own way between Qt's text and a path.
    QCOMPARE(fs::pathOf(wide), wtf8);
    QCOMPARE(fs::textOf(wtf8), wide);
    // Joined into a path and back, each name keeps every code unit.
    const fs::Path path = fs::joinPath(fs::Path("C:/cartella"), wtf8);
    QVERIFY(fs::win::toWide(path) == L"C:/cartella/" + units);
}

void TestWindowsFileOps::systemPaths_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("system");
    QTest::newRow("drive path") << QByteArray("C:/a/b.txt") << "\\\\?\\C:\\a\\b.txt";
    QTest::newRow("drive root") << QByteArray("C:/") << "\\\\?\\C:\\";
    QTest::newRow("drive alone, its root folder") << QByteArray("C:") << "\\\\?\\C:\\";
    // The exact name, a device's or one ending in a dot, is reached only behind "\\?\".
    QTest::newRow("a name Win32 would change") << QByteArray("C:/x/aux.txt") << "\\\\?\\C:\\x\\aux.txt";
    QTest::newRow("share") << QByteArray("//server/share/x") << "\\\\?\\UNC\\server\\share\\x";
    QTest::newRow("not clean: left to Win32") << QByteArray("C:/a/../b") << "C:\\a\\..\\b";
    QTest::newRow("relative") << QByteArray("a/b") << "a\\b";
}

void TestWindowsFileOps::systemPaths()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, system);
    const std::wstring wide = fs::win::systemPath(path);
    QCOMPARE(QString::fromWCharArray(wide.data(), qsizetype(wide.size())), system);
    // And back: what Win32 gives is in the program's form again.
    const fs::Path back = fs::win::fromSystemPath(wide.data(), wide.size());
    if (path.startsWith("C:/") || path.startsWith("//"))
        QCOMPARE(back, path == "C:" ? QByteArray("C:/") : path);
}

void TestWindowsFileOps::walkTreePaths_data()
{
    QTest::addColumn<QStringList>("names"); // makeFiles: a leading dot hides
    QTest::addColumn<QStringList>("system"); // names given the system mark
    QTest::addColumn<QStringList>("files"); // relative paths with "/", in walked order
    QTest::addColumn<QStringList>("folders"); // the root's own sub-folders
    QTest::newRow("own files first, then each sub-folder, depth first")
        << QStringList{"b.txt", "a.txt", "sub/x.txt", "sub/deeper/y.txt", "other/z.txt", "empty/"} << QStringList{}
        << QStringList{"a.txt", "b.txt", "other/z.txt", "sub/x.txt", "sub/deeper/y.txt"}
        << QStringList{"empty", "other", "sub"};
    QTest::newRow("hidden and system names left out, with all below them")
        << QStringList{"a.txt", ".h.txt", ".hid/", ".hid/x.txt", "sub/.h2.txt", "sub/y.txt", "sys.txt", "sysdir/z.txt"}
        << QStringList{"sys.txt", "sysdir"} << QStringList{"a.txt", "sub/y.txt"} << QStringList{"sub"};
    QTest::newRow("names that are not ASCII")
        << QStringList{"città/è.txt", "ü.txt", "日本/語/文.txt"} << QStringList{}
        << QStringList{"ü.txt", "città/è.txt", "日本/語/文.txt"} << QStringList{"città", "日本"};
}

void TestWindowsFileOps::walkTreePaths()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, system);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QTemporaryDir dir;
    testing::makeFiles(dir.path(), names);
    for (const QString &n : system)
        QVERIFY(testing::setSystemAttribute(dir.filePath(n)));

    fs::WalkControl control;
    const fs::FolderContents tree = fs::walkTree(testing::pathBytes(dir.path()), control);

    QCOMPARE(bytesOf(*tree.files), files);
    QStringList shown = files;
    for (QString &f : shown)
        f.replace(u'/', u'\\');
    QCOMPARE(tree.files->shownList(), shown);
    QCOMPARE(tree.folders->shownList(), folders);
    QVERIFY(!tree.skipped || tree.skipped->empty());
    QCOMPARE(control.files.load(), qint64(files.size()));
}

void TestWindowsFileOps::walkTreeLinks_data()
{
    // The tree is a.txt, sub/x.txt, sub/deeper/y.txt; "outside" is a folder beside it.
    QTest::addColumn<QString>("kind"); // makeLink's
    QTest::addColumn<QString>("link"); // in the tree
    QTest::addColumn<QString>("target"); // "" the tree's root, or relative to it
    QTest::addColumn<QStringList>("skipped"); // as shown
    QTest::newRow("junction to the root") << "junction"
                                          << "sub/deeper/back"
                                          << "" << QStringList{};
    QTest::newRow("junction to a folder above") << "junction"
                                                << "sub/deeper/up"
                                                << "sub" << QStringList{};
    QTest::newRow("junction to a folder outside") << "junction"
                                                  << "sub/away"
                                                  << "../outside" << QStringList{};
    QTest::newRow("junction among the root's own folders") << "junction"
                                                           << "away"
                                                           << "../outside" << QStringList{};
    QTest::newRow("directory link to the root") << "symlink"
                                                << "sub/deeper/back"
                                                << "" << QStringList{};
    QTest::newRow("directory link to a folder outside") << "symlink"
                                                        << "away"
                                                        << "../outside" << QStringList{};
    // A host link is a plain folder to Windows' calls: it is the folder's id that tells it is
    // already listed, as a bind mount is on POSIX.
    QTest::newRow("host link to the root, under Wine") << "posix"
                                                       << "sub/deeper/back"
                                                       << "" << QStringList{"sub\\deeper\\back"};
    QTest::newRow("host link to a folder above, under Wine") << "posix"
                                                             << "sub/deeper/up"
                                                             << "sub" << QStringList{"sub\\deeper\\up"};
}

void TestWindowsFileOps::walkTreeLinks()
{
    QFETCH(QString, kind);
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QStringList, skipped);
    QTemporaryDir dir;
    testing::makeFiles(dir.path(), {"tree/a.txt", "tree/sub/x.txt", "tree/sub/deeper/y.txt", "outside/o.txt"});
    const QString root = dir.filePath("tree");
    const QString linkPath = root + u'/' + link;
    const testing::ScopeExit unlink{[&] { removeLink(kind, linkPath); }};
    const QString why = makeLink(kind, linkPath, QDir::cleanPath(root + u'/' + target));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));

    fs::WalkControl control;
    const fs::FolderContents tree = fs::walkTree(testing::pathBytes(root), control);

    QCOMPARE(bytesOf(*tree.files), (QStringList{"a.txt", "sub/x.txt", "sub/deeper/y.txt"}));
    QCOMPARE(tree.files->shownList(), (QStringList{"a.txt", "sub\\x.txt", "sub\\deeper\\y.txt"}));
    QCOMPARE(tree.folders->shownList(), QStringList{"sub"});
    QStringList said;
    for (const fs::SkippedFolder &s : tree.skipped ? *tree.skipped : std::vector<fs::SkippedFolder>{}) {
        said.append(s.shown);
        QVERIFY(!s.why.isEmpty());
    }
    QCOMPARE(said, skipped);
}

void TestWindowsFileOps::walkTreeFileLinks_data()
{
    // A link made as a file's, at the root beside a.txt, with sub/x.txt and a folder "empty".
    QTest::addColumn<QString>("target"); // relative to the root
    QTest::addColumn<bool>("listed");
    QTest::newRow("to a file: a file") << "sub/x.txt" << true;
    QTest::newRow("to nothing: left out") << "gone.txt" << false;
    QTest::newRow("to a folder: left out") << "empty" << false;
}

void TestWindowsFileOps::walkTreeFileLinks()
{
    QFETCH(QString, target);
    QFETCH(bool, listed);
    QTemporaryDir dir;
    testing::makeFiles(dir.path(), {"a.txt", "sub/x.txt", "empty/"});
    const QString linkPath = dir.filePath("l.txt");
    const testing::ScopeExit unlink{[&] { removeLink("file", linkPath); }};
    const QString why = makeLink("file", linkPath, dir.filePath(target));
    if (!why.isEmpty())
        QSKIP(qPrintable(why));

    fs::WalkControl control;
    const fs::FolderContents tree = fs::walkTree(testing::pathBytes(dir.path()), control);

    QCOMPARE(bytesOf(*tree.files),
             listed ? QStringList({"a.txt", "l.txt", "sub/x.txt"}) : QStringList({"a.txt", "sub/x.txt"}));
    QCOMPARE(tree.folders->shownList(), (QStringList{"empty", "sub"}));
}

void TestWindowsFileOps::walkTreeRootErrors_data()
{
    // The same error as a read of the one folder gives.
    QTest::addColumn<QString>("root"); // relative to a fixture holding "file.txt"
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "nowhere" << 76;
    QTest::newRow("under a missing folder") << "nowhere/deeper" << 76;
    QTest::newRow("a file") << "file.txt" << 76;
}

void TestWindowsFileOps::walkTreeRootErrors()
{
    QFETCH(QString, root);
    QFETCH(int, error);
    QTemporaryDir dir;
    testing::makeFiles(dir.path(), {"file.txt"});
    const fs::Path path = testing::pathBytes(dir.filePath(root));

    fs::WalkControl control;
    const DvfError walked = errorOf([&] { fs::walkTree(path, control); });
    const DvfError read = errorOf([&] { fs::readFolder(path); });

    QCOMPARE(walked.number(), error);
    QCOMPARE(walked.number(), read.number());
    QCOMPARE(walked.description(), read.description());
}

DVF_TEST_CLASS(TestWindowsFileOps);
#include "tst_fs_win.moc"
