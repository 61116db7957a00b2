// The file operations under the window on POSIX: the rename that never replaces and moves across
// file systems as mv does, the check that keeps the caret-line actions off FIFOs and devices, the
// private temporary file, each window's private folder and the mount table.
#include "fs/errno_unix.h"
#include "fs/file_ops_unix.h"
#include "inherited/errors.h"
#include "fs/file_ops.h"
#include "fs/file_ops_testing.h"
#include "fs/file_ops_primitives.h"
#include "fs/paths.h"
#include "fs/private_folder.h"
#include "fs/volumes.h"
#include "view/title_throttle.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

using inherited::DvfError;

namespace {

// Gives the path's bytes in the local file name encoding, so that a name which is not UTF-8
// reaches the system calls unchanged.
QByteArray bytesOf(const QString &path)
{
    return QFile::encodeName(path);
}

// Makes a fixture with O_EXCL so an existing name is never overwritten. The file is created 0600
// and then set to `mode` with fchmod, so the umask cannot narrow modes such as 04755 or 0666. Any
// failed open, short write or fchmod ends the whole run through qFatal.
void writeFile(const QByteArray &path, const QByteArray &content, mode_t mode)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size() || ::fchmod(fd, mode) != 0)
        qFatal("cannot make fixture %s: %s", path.constData(), strerror(errno));
    ::close(fd);
}

// By the name's bytes: some fixtures have names that are not UTF-8.
QByteArray readFile(const QByteArray &path)
{
    // O_NONBLOCK keeps this open from waiting for a writer when the path is a FIFO. A FIFO with no
    // writer then reads as empty rather than hanging.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A path that cannot be opened gives the marker text instead, so a comparison with the
    // expected content fails cleanly rather than matching.
    if (fd < 0)
        return "<missing>";
    QByteArray all;
    char buf[65536];
    ssize_t n;
    // Reads until end of file or an error, in 64 KiB pieces. An error midway returns what was read
    // so far.
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        all.append(buf, n);
    ::close(fd);
    return all;
}

// Uses lstat, so a dangling symbolic link or a FIFO counts as existing, and a link is never
// followed.
bool exists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Inode 0 marks a path that lstat could not reach. The callers check st_ino != 0 or compare inodes
// against it.
struct stat lstatOf(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

// Compares whole seconds and nanoseconds, so a copy that kept only whole seconds fails the
// comparison.
bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A pattern longer than one copy buffer, with NUL bytes in it.
QByteArray bigContent(int size)
{
    // Qt::Uninitialized is enough because the loop below writes every byte.
    QByteArray b(size, Qt::Uninitialized);
    // Byte i is (7*i + i/251) & 0xff. For example, i=0 gives a NUL byte and i=251 gives (1757+1) &
    // 0xff = 222. Because of the i/251 term the pattern does not repeat every 256 bytes, so a
    // piece written at the wrong offset changes the content.
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

// Runs `f` and gives the DvfError it throws; number -1 when it throws none.
DvfError errorOf(const std::function<void()> &f)
{
    // Only DvfError is caught. Any other exception leaves this helper and fails the slot.
    try {
        f();
    } catch (const DvfError &e) {
        return e;
    }
    // A number of -1 is the "nothing thrown" mark. Every success branch checks for it, and the
    // description goes into the failure message.
    return DvfError(-1, QStringLiteral("no error"));
}

uid_t nobodyUid()
{
    // Falls back to uid 65534 when the passwd database has no such entry. The same value also
    // serves as the group id at the call sites.
    const passwd *pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

// The names in a folder, by their bytes, hidden ones included.
QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    // A folder that cannot be opened gives an empty list, the same result as an empty folder.
    if (DIR *d = ::opendir(folder.constData())) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.append(QByteArray(e->d_name));
        ::closedir(d);
    }
    // Sorted by bytes, so the expected lists only need to match in content, not in readdir order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Each slot that has a _data partner runs once per row that partner adds. QFETCH reads the row's
// columns by name, and QSKIP or a failed check ends only that row.
class TestFileOps : public QObject {
    Q_OBJECT
private slots:
    void moveAcrossFileSystems_data();
    void moveAcrossFileSystems();
    void copyEndsWholeOrLeavesNothing_data();
    void copyEndsWholeOrLeavesNothing();
    void cancelHonouredUpToTheName_data();
    void cancelHonouredUpToTheName();
    void hiddenNameFallback_data();
    void hiddenNameFallback();
    void replacedSourceStays_data();
    void replacedSourceStays();
    void sourceGoneOrUnseenAtTheEnd_data();
    void sourceGoneOrUnseenAtTheEnd();
    void staleCopiesOfGoneMoversAreCleaned();
    void killedMidwayLeavesNoPartialFile_data();
    void killedMidwayLeavesNoPartialFile();
    void renameOnOneFileSystem_data();
    void renameOnOneFileSystem();
    void linkFallback();
    void linkFallbackUndoesTheLink();
    void openableFile_data();
    void openableFile();
    void writePrivateFile_data();
    void writePrivateFile();
    void privateFoldersAreDistinctAndCleaned();
    void privateFolderFallback_data();
    void privateFolderFallback();
    void mountTable_data();
    void mountTable();
    void volumeOfAPath_data();
    void volumeOfAPath();
    void errorTexts_data();
    void errorTexts();

private:
    // A folder on the build tree's disk and one on /dev/shm (tmpfs).
    QString diskParent() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/tst_fs-XXXXXX"); }
};

// Each row names the kind of file to move and the error number and text expected, with 0 meaning
// success. FIFO and full-disk cases must leave both ends untouched.
void TestFileOps::moveAcrossFileSystems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error"); // 0: the move succeeds
    QTest::addColumn<QString>("description"); // part of the reported text
    QTest::newRow("regular file, mode 0666, nanosecond times") << "regular" << 0 << "";
    QTest::newRow("set-user-ID file of nobody") << "setuid" << 0 << "";
    QTest::newRow("symbolic link") << "symlink" << 0 << "";
    QTest::newRow("FIFO") << "fifo" << 75 << "FIFO";
    QTest::newRow("existing target") << "exists" << 58 << "File già esistente";
    QTest::newRow("full target file system") << "full" << 61 << "Disco pieno";
}

// Moves from a folder beside the test binary into a folder on a second file system. This forces
// the copying path, and the test then checks that type, every mode bit, owner, group, nanosecond
// times, content or link text and, where possible, a user attribute arrive.
void TestFileOps::moveAcrossFileSystems()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, description);

    QTemporaryDir disk(diskParent());
    QVERIFY(disk.isValid());
    // Binds `other` to a temporary folder on another file system, and `shm` refers to it from here
    // on.
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QTemporaryDir &shm = *other;

    // The umask must not narrow what arrives.
    const mode_t oldMask = ::umask(022);
    testing::ScopeExit restoreMask{[oldMask] { ::umask(oldMask); }};

    // Byte 0xe9 alone is not valid UTF-8, so the name must travel as bytes through both the mover
    // and the fixture helpers.
    const QByteArray from = bytesOf(disk.path()) + "/caf\xe9 n.txt"; // not UTF-8: moved by its bytes
    QByteArray to = bytesOf(shm.path()) + "/caf\xe9 n.txt";
    // 300000 bytes spans more than one read buffer of 64 KiB and is far larger than the 64 KiB
    // tmpfs of the full-disk row.
    const QByteArray content = bigContent(300000);
    const timespec atime{1111111111, 987654321};
    const timespec mtime{1234567890, 123456789};
    bool checkXattr = false;
    QByteArray tinyMount;
    // Declared before removeFixtures, so it is destroyed after it. The files inside the small
    // tmpfs are unlinked first, and only then is the tmpfs detached.
    testing::ScopeExit unmount{[&] {
        if (!tinyMount.isEmpty())
            ::umount2(tinyMount.constData(), MNT_DETACH);
    }};

    if (kind == u"symlink") {
        QVERIFY(::symlink("../elsewhere/a target with blanks", from.constData()) == 0);
        const timespec times[2] = {atime, mtime};
        // AT_SYMLINK_NOFOLLOW sets the link's own times, which the mover must carry over too.
        QVERIFY(::utimensat(AT_FDCWD, from.constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
    } else if (kind == u"fifo") {
        QVERIFY(::mkfifo(from.constData(), 0644) == 0);
    } else {
        // The set-user-ID row gets 04755 and every other row 0666. With the umask at 022, both
        // show whether the mover applies the mode it read or the umask.
        writeFile(from, content, kind == u"setuid" ? 04755 : 0666);
        const timespec times[2] = {atime, mtime};
        QVERIFY(::utimensat(AT_FDCWD, from.constData(), times, 0) == 0);
    }
    if (kind == u"regular") {
        // Checked only where both file systems take user attributes (tmpfs before Linux 6.6 does not).
        const QByteArray probe = bytesOf(shm.path()) + "/probe";
        writeFile(probe, "p", 0600);
        // Both calls must succeed before the attribute is checked at the end. The probe file on
        // the target side shows whether that file system takes user attributes at all.
        checkXattr = ::setxattr(from.constData(), "user.dravina", "valore", 6, 0) == 0
            && ::setxattr(probe.constData(), "user.dravina", "v", 1, 0) == 0;
        ::unlink(probe.constData());
    } else if (kind == u"setuid") {
        if (::geteuid() != 0)
            QSKIP("giving a file to nobody needs root");
        QVERIFY(::chown(from.constData(), nobodyUid(), nobodyUid()) == 0);
        // chown cleared the set-user-ID bit, so it is set again before `before` is taken.
        QVERIFY(::chmod(from.constData(), 04755) == 0); // chown cleared the bit
    } else if (kind == u"exists") {
        // The target already holds other content, which must survive the refused move with the
        // same inode.
        writeFile(to, "theirs", 0640);
    } else if (kind == u"full") {
        tinyMount = bytesOf(shm.path()) + "/tiny";
        QVERIFY(::mkdir(tinyMount.constData(), 0700) == 0);
        // Mounting needs privileges. When it fails, the name is cleared so the unmount guard does
        // nothing, and the row is skipped with the reason.
        if (::mount("tmpfs", tinyMount.constData(), "tmpfs", 0, "size=64k") != 0) {
            tinyMount.clear();
            QSKIP(qPrintable(
                QStringLiteral("cannot mount a small tmpfs here: %1").arg(QString::fromLocal8Bit(strerror(errno)))));
        }
        // The target is moved into the 64 KiB tmpfs, where the 300000 bytes cannot fit.
        to = tinyMount + "/big";
    }
    const struct stat before = lstatOf(from);
    // For rows without a target this is the all-zero stat with inode 0.
    const struct stat targetBefore = lstatOf(to);
    // QTemporaryDir cannot remove names that are not UTF-8.
    testing::ScopeExit removeFixtures{[&] {
        ::unlink(from.constData());
        ::unlink(to.constData());
    }};

    // A FIFO opened for reading would wait here for a writer; ctest's time limit reports that.
    const DvfError e = errorOf([&] { fs::renameNoReplace(from, to); });

    // Success means the source name is gone and everything compared below matches what the source
    // had before the move.
    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QVERIFY(!exists(from));
        const struct stat after = lstatOf(to);
        QVERIFY(after.st_ino != 0);
        // st_mode holds both the file type and the 07777 bits, so a link arriving as a regular
        // file, or a lost set-user-ID bit, fails here.
        QCOMPARE(after.st_mode, before.st_mode); // type and every permission bit, set-user-ID too
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QVERIFY(sameTime(after.st_mtim, mtime));
        QVERIFY(sameTime(after.st_atim, atime));
        // A symbolic link is checked by its text and a regular file by its bytes. Reading the link
        // as a file would follow it to a target that does not exist.
        if (kind == u"symlink") {
            char text[256] = {};
            QVERIFY(::readlink(to.constData(), text, sizeof text - 1) > 0);
            QCOMPARE(QByteArray(text), QByteArray("../elsewhere/a target with blanks"));
        } else {
            QVERIFY(readFile(to) == content);
        }
        if (checkXattr) {
            char value[16] = {};
            QCOMPARE(::getxattr(to.constData(), "user.dravina", value, sizeof value), ssize_t(6));
            QCOMPARE(QByteArray(value), QByteArray("valore"));
        }
        return;
    }
    // Failure rows must give the expected number, and a description containing the expected
    // fragment.
    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
    // The original is as it was ...
    const struct stat after = lstatOf(from);
    // Same inode, mode and modification time: the source was not recreated or touched.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QVERIFY(sameTime(after.st_mtim, before.st_mtim));
    // Only regular files have content to compare. The FIFO row has none.
    if (S_ISREG(before.st_mode))
        QVERIFY(readFile(from) == content);
    // ... and the target too: what was there stays, nothing new is left.
    if (kind == u"exists") {
        QCOMPARE(lstatOf(to).st_ino, targetBefore.st_ino);
        QCOMPARE(readFile(to), QByteArray("theirs"));
    } else {
        QVERIFY(!exists(to));
    }
}

// Runs each outcome once with unnamed (O_TMPFILE) staging and once with a hidden staging name.
// Each row gives the stop to cause and the error number and text expected.
void TestFileOps::copyEndsWholeOrLeavesNothing_data()
{
    QTest::addColumn<bool>("unnamed"); // O_TMPFILE, or the hidden name of file systems without it
    QTest::addColumn<QString>("stop"); // "", "cancel", or the errno injected after 9 MB
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    for (const bool unnamed : {true, false}) {
        const char *way = unnamed ? "unnamed file" : "hidden name";
        QTest::addRow("%s: arrives whole", way) << unnamed << "" << 0 << "";
        QTest::addRow("%s: cancelled midway", way) << unnamed << "cancel" << 18 << "Interruzione da parte dell'utente";
        QTest::addRow("%s: disk full midway", way) << unnamed << "ENOSPC" << 61 << "Disco pieno";
        QTest::addRow("%s: I/O error midway", way) << unnamed << "EIO" << 57 << "Errore di I/O della periferica";
    }
}

// Moves 20 MiB across file systems with a progress hook that inspects the target folder at every
// report. A finished move must leave exactly the one name, and a stopped one must leave the source
// whole and the folder empty.
void TestFileOps::copyEndsWholeOrLeavesNothing()
{
    QFETCH(bool, unnamed);
    QFETCH(QString, stop);
    QFETCH(int, error);
    QFETCH(QString, description);
    QTemporaryDir disk(diskParent());
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QTemporaryDir &shm = *other;
    const QByteArray from = bytesOf(disk.path()) + "/grande.bin";
    const QByteArray folder = bytesOf(shm.path());
    const QByteArray to = folder + "/grande.bin";
    // 20 << 20 is 20971520 bytes. This is more than two copy pieces, so progress is reported
    // several times before the end.
    const QByteArray content = bigContent(20 << 20); // more than two pieces of the copy
    writeFile(from, content, 0640);

    std::atomic<bool> cancelled{false};
    QList<qint64> reported;
    fs::CopyControl control;
    fs::seams::Faults faults;
    // The fault seams force the hidden-name way even where O_TMPFILE works.
    faults.hiddenNameOnly = !unnamed;
    if (stop == u"ENOSPC" || stop == u"EIO") {
        // Writes fail once 9 << 20 = 9437184 bytes are written, about midway through the 20 MiB.
        faults.failWritesAfter = 9 << 20;
        faults.failWith = stop == u"EIO" ? fs::seams::Faults::Kind::DeviceIo : fs::seams::Faults::Kind::DiskFull;
    }
    control.cancelled = [&] { return cancelled.load(); };
    // A failed check inside this hook returns from the hook only, but QTest still records the
    // failure. Every report must carry the full size as its total.
    control.progress = [&](qint64 done, qint64 total) {
        QCOMPARE(total, qint64(content.size()));
        reported.append(done);
        // The cancel row asks for cancellation at the first report, so the copy must stop before
        // its second piece.
        if (stop == u"cancel")
            cancelled = true;
        // Nothing shows under the new name, nor any other name the user sees, while it copies.
        for (const QByteArray &n : namesIn(folder))
            QVERIFY2(!unnamed || n.isEmpty(), n.constData());
        QVERIFY(!exists(to));
    };

    const DvfError e = errorOf([&] { fs::seams::renameNoReplace(from, to, control, faults); });
    // Progress must have been reported at least once, even for the stopped rows.
    QVERIFY(!reported.isEmpty());
    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        // The last report must equal the full size, so the hook has seen the copy end.
        QCOMPARE(reported.last(), qint64(content.size()));
        QVERIFY(readFile(to) == content);
        QVERIFY(!exists(from));
        QCOMPARE(namesIn(folder), QList<QByteArray>{"grande.bin"});
        return;
    }
    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
    QVERIFY(readFile(from) == content);
    // A stopped copy must leave neither the target name nor the hidden staging name behind.
    QCOMPARE(namesIn(folder), QList<QByteArray>{}); // no partial copy, no hidden leftover
}

void TestFileOps::cancelHonouredUpToTheName_data()
{
    // A cancel asked at the n-th question after the last byte: the steps after the data (owner,
    // attributes, permissions, times, the sync) each ask before they run, and once more after the
    // sync; the name comes next, and after it nothing is undone.
    QTest::addColumn<int>("askedAt");
    // askedAt counts the cancel questions asked after the last byte is reported. `moved` says
    // whether the move must complete, because the cancel came only after the name was given.
    QTest::addColumn<bool>("unnamed");
    QTest::addColumn<bool>("moved");
    for (const bool unnamed : {true, false}) {
        const char *way = unnamed ? "unnamed file" : "hidden name";
        QTest::addRow("%s: right after the last byte", way) << 2 << unnamed << false;
        QTest::addRow("%s: during the sync", way) << 7 << unnamed << false;
        QTest::addRow("%s: after the name", way) << 8 << unnamed << true;
    }
}

// Lets the data copy finish, then answers "cancel" at one chosen question among those asked after
// it. This shows which steps still honour a cancel and from where on the move is completed
// instead.
void TestFileOps::cancelHonouredUpToTheName()
{
    QFETCH(int, askedAt);
    QFETCH(bool, unnamed);
    QFETCH(bool, moved);
    QTemporaryDir disk(diskParent());
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QByteArray from = bytesOf(disk.path()) + "/grande.bin";
    const QByteArray folder = bytesOf(other->path());
    const QByteArray to = folder + "/grande.bin";
    const QByteArray content = bigContent(20 << 20);
    writeFile(from, content, 0640);

    // -1 means the last byte has not been reported yet, so no question counts until then.
    int askedSinceLastByte = -1; // counting starts once the last byte is reported
    fs::CopyControl control;
    fs::seams::Faults faults;
    faults.hiddenNameOnly = !unnamed;
    control.progress = [&](qint64 done, qint64 total) {
        // Only the report of the whole size starts the count. Earlier reports leave it at -1.
        if (done == total)
            askedSinceLastByte = 0;
    };
    // The && stops the count from moving before the last byte. Afterwards each question increments
    // it, and the answer is "cancel" once it reaches askedAt. For example, askedAt 2 answers false
    // to the first question and true to the second.
    control.cancelled = [&] { return askedSinceLastByte >= 0 && ++askedSinceLastByte >= askedAt; };

    // moveByCopy is called directly, so the copying path runs without a rename being tried first.
    const DvfError e = errorOf([&] { fs::seams::moveByCopy(from, to, control, faults); });
    if (moved) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QVERIFY(readFile(to) == content);
        QVERIFY(!exists(from));
        return;
    }
    // A cancel that is honoured gives number 18, the same number as the cancelled row of
    // copyEndsWholeOrLeavesNothing.
    QCOMPARE(e.number(), 18);
    QVERIFY(readFile(from) == content);
    QCOMPARE(namesIn(folder), QList<QByteArray>{}); // nothing of the copy stays
}

// One row where the hidden name can be removed after linking, and one where removing it fails.
void TestFileOps::hiddenNameFallback_data()
{
    QTest::addColumn<bool>("hiddenNameStays");
    QTest::newRow("linked, then the hidden name removed") << false;
    QTest::newRow("the hidden name cannot be removed") << true;
}

void TestFileOps::hiddenNameFallback()
{
    // A file system with neither unnamed files nor a rename that never replaces: the copy is
    // linked to its new name from its hidden one, which must then go.
    QFETCH(bool, hiddenNameStays);
    QTemporaryDir disk(diskParent());
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QByteArray from = bytesOf(disk.path()) + "/a.bin";
    const QByteArray folder = bytesOf(other->path());
    const QByteArray content = bigContent(300000);
    writeFile(from, content, 0640);
    fs::CopyControl control;
    fs::seams::Faults faults;
    // Forces the hidden staging name with no rename that never replaces, so the new name must be
    // made by linking. hiddenNameStays makes the removal of the hidden name fail.
    faults.hiddenNameOnly = true;
    faults.noReplaceRenameMissing = true;
    faults.hiddenNameStays = hiddenNameStays;

    const DvfError e = errorOf([&] { fs::seams::moveByCopy(from, folder + "/a.bin", control, faults); });
    if (!hiddenNameStays) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QCOMPARE(namesIn(folder), QList<QByteArray>{"a.bin"});
        QVERIFY(!exists(from));
        return;
    }
    // When the hidden name cannot be removed, the call must report an error. The folder must also
    // end with neither name, and the source must be whole.
    QVERIFY(e.number() != -1); // reported, not called a success
    QCOMPARE(namesIn(folder), QList<QByteArray>{}); // neither the new name nor a hidden one
    QVERIFY(readFile(from) == content);
}

// Rows for a replaced regular file, a replaced symbolic link, and the same file appended to
// meanwhile. `said` is the fragment the error text must hold.
void TestFileOps::replacedSourceStays_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("inPlace"); // the same file written to, rather than another put there
    QTest::addColumn<QString>("said");
    QTest::newRow("regular file") << false << false << "sostituito";
    QTest::newRow("symbolic link") << true << false << "sostituito";
    QTest::newRow("regular file written to meanwhile") << false << true << "modificato";
}

// The beforeSourceGoes seam runs after the copy and before the source is removed. It changes what
// is under the old name, and the mover must notice, keep that, and drop its copy.
void TestFileOps::replacedSourceStays()
{
    // Another program puts something else under the old name while the move runs: that stays,
    // and the copy goes.
    QFETCH(bool, link);
    QFETCH(bool, inPlace);
    QFETCH(QString, said);
    QTemporaryDir disk(diskParent());
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QByteArray from = bytesOf(disk.path()) + "/a";
    const QByteArray folder = bytesOf(other->path());
    if (link)
        QCOMPARE(::symlink("target-text", from.constData()), 0);
    else
        writeFile(from, "mine", 0640);
    fs::CopyControl control;
    fs::seams::Faults faults;
    faults.beforeSourceGoes = [&] {
        // The in-place row appends to the same inode, so only its content and size change.
        if (inPlace) {
            QFile f(QString::fromLocal8Bit(from));
            QVERIFY(f.open(QIODevice::Append) && f.write(" and theirs") > 0);
            return;
        }
        // The other rows move the original aside and put a new file under the old name, so the
        // inode differs from the one copied.
        QCOMPARE(::rename(from.constData(), (from + ".old").constData()), 0);
        writeFile(from, "theirs", 0600);
    };

    const DvfError e = errorOf([&] { fs::seams::moveByCopy(from, folder + "/a", control, faults); });
    // Both kinds of change give number 75, with different texts.
    QCOMPARE(e.number(), 75);
    QVERIFY2(e.description().contains(said), qPrintable(e.description()));
    // Whatever is under the old name afterwards is left exactly as the other writer made it.
    QCOMPARE(readFile(from), QByteArray(inPlace ? "mine and theirs" : "theirs"));
    // The copy in the target folder is removed, so the folder is empty.
    QCOMPARE(namesIn(folder), QList<QByteArray>{});
}

// Rows where the source vanished before removal, or where its name can no longer be looked up at
// all.
void TestFileOps::sourceGoneOrUnseenAtTheEnd_data()
{
    QTest::addColumn<bool>("gone"); // removed by another program; else its folder cannot be looked into
    QTest::addColumn<QString>("said");
    QTest::newRow("removed meanwhile: the copy is the file now") << true << "era già stato rimosso";
    QTest::newRow("cannot be looked at: both stay") << false << "non si è potuto esaminarlo";
}

// In both rows the error is 75 and the copy under the new name stays.
void TestFileOps::sourceGoneOrUnseenAtTheEnd()
{
    // Once the copy has its name, it is never taken back unless the original is known to be there
    // as it was copied: it may be the only whole copy left.
    QFETCH(bool, gone);
    QFETCH(QString, said);
    QTemporaryDir disk(diskParent());
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    // The source sits in a subfolder, so its path can be made to loop by replacing that subfolder
    // with a link.
    const QByteArray sub = bytesOf(disk.path()) + "/sub";
    QCOMPARE(::mkdir(sub.constData(), 0700), 0);
    const QByteArray from = sub + "/a";
    const QByteArray folder = bytesOf(other->path());
    writeFile(from, "mine", 0640);
    fs::CopyControl control;
    fs::seams::Faults faults;
    faults.beforeSourceGoes = [&] {
        // Removed by another program: the copy becomes the only file.
        if (gone) {
            QCOMPARE(::unlink(from.constData()), 0);
            return;
        }
        // A folder that loops onto itself: looking at the name fails with ELOOP, not "no such file".
        QCOMPARE(::rename(sub.constData(), (sub + ".moved").constData()), 0);
        QCOMPARE(::symlink("sub", sub.constData()), 0);
    };
    const DvfError e = errorOf([&] { fs::seams::moveByCopy(from, folder + "/a", control, faults); });
    QCOMPARE(e.number(), 75);
    QVERIFY2(e.description().contains(said), qPrintable(e.description()));
    // The copy stays under its new name in both rows.
    QCOMPARE(readFile(folder + "/a"), QByteArray("mine"));
    if (!gone)
        QCOMPARE(readFile(sub + ".moved/a"), QByteArray("mine"));
}

// Fills the target folder with leftovers named like staging copies and checks that a move into
// that folder removes only the one whose owner pid has ended.
void TestFileOps::staleCopiesOfGoneMoversAreCleaned()
{
    QTemporaryDir disk(diskParent());
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QByteArray folder = bytesOf(other->path());
    // A process that has ended, and one that runs (this one's parent at least).
    QProcess ended;
    // `true` exits at once. Its pid, once reaped, stands for a mover that no longer runs.
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForFinished(10000));
    // Falls back to 999999 when processId() gives no positive pid.
    const QByteArray gonePid = QByteArray::number(ended.processId() > 0 ? ended.processId() : 999999);
    // The parent of the test process is running for as long as the test runs.
    const QByteArray livePid = QByteArray::number(qint64(::getppid()));
    // The name form is "." + name + ".dravina-" + pid + "-" + token. The entries vary one part
    // each: a pid that is still running, no pid part, a token with '!' in it, and a missing
    // leading dot.
    const QList<QByteArray> names{
        ".a.txt.dravina-" + gonePid + "-k3x9", // a killed mover's copy: goes
        ".b.txt.dravina-" + livePid + "-2p", // a running mover's: stays
        ".c.txt.dravina-q8z", // the old naming, owner unknown: stays
        ".d.txt.dravina-" + gonePid + "-A!", // not our naming: stays
        "e.txt.dravina-" + gonePid + "-k3x9", // not hidden: the user's own
    };
    for (const QByteArray &n : names)
        writeFile(folder + '/' + n, "half", 0600);
    // The pid read back from a well-formed name must equal the ended process's pid. A name without
    // a pid part gives 0.
    QCOMPARE(fs::detail::staleCopyOwner(names[0]), gonePid.toLongLong());
    QCOMPARE(fs::detail::staleCopyOwner(names[2]), 0);
    const QByteArray from = bytesOf(disk.path()) + "/f";
    writeFile(from, "moved", 0640);
    fs::CopyControl control;
    // The CopyControl has no hooks set, so this is a plain move that also runs the folder
    // clean-up.
    fs::moveByCopy(from, folder + "/f", control);
    // Only the first leftover is gone and "f" is new. The list is sorted because namesIn sorts.
    QList<QByteArray> expected{names[1], names[2], names[3], names[4], "f"};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(namesIn(folder), expected);
}

void TestFileOps::killedMidwayLeavesNoPartialFile_data()
{
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("unnamed file") << true;
    QTest::newRow("hidden name") << false;
}

// Runs a move in a child program, kills it after its first piece is written, and checks both sides
// afterwards. The next move into the same folder must also remove whatever the killed mover left.
void TestFileOps::killedMidwayLeavesNoPartialFile()
{
    QFETCH(bool, unnamed);
    QTemporaryDir disk(diskParent());
    DVF_SECOND_FILE_SYSTEM(other, disk.path());
    const QTemporaryDir &shm = *other;
    const QByteArray from = bytesOf(disk.path()) + "/grande.bin";
    const QByteArray to = bytesOf(shm.path()) + "/grande.bin";
    const QByteArray content = bigContent(20 << 20);
    writeFile(from, content, 0640);

    // The child holds its copy after the first piece; it is killed there, as by a power cut.
    QProcess child;
    // Paths are handed over as decoded strings. The --hidden flag makes the child use a hidden
    // staging name instead of an unnamed file.
    QStringList args{QFile::decodeName(from), QFile::decodeName(to)};
    if (!unnamed)
        args.append(QStringLiteral("--hidden"));
    // MOVE_CHILD names the child program. It prints "piece" after the first piece, which is the
    // only signal waited for before the kill.
    child.start(QStringLiteral(MOVE_CHILD), args);
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(20000));
    QCOMPARE(child.readLine(), QByteArray("piece\n"));
    // QProcess::kill sends SIGKILL, so the child runs no clean-up, and the exit status must be
    // CrashExit.
    child.kill();
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QVERIFY(!exists(to)); // no partial file under the new name
    QVERIFY(readFile(from) == content); // and the source whole
    // An unnamed staging file vanishes with the killed process, so the folder must be empty. A
    // hidden name may still be there until the next move.
    if (unnamed)
        QCOMPARE(namesIn(bytesOf(shm.path())), QList<QByteArray>{}); // nothing at all
    // The next move into that folder removes what the killed mover left there.
    const QByteArray next = bytesOf(disk.path()) + "/piccolo.txt";
    writeFile(next, "piccolo", 0640);
    fs::CopyControl control;
    // The killed child's pid no longer runs, so this move removes its hidden leftover, and only
    // the new file remains.
    fs::moveByCopy(next, bytesOf(shm.path()) + "/piccolo.txt", control);
    QCOMPARE(namesIn(bytesOf(shm.path())), QList<QByteArray>{"piccolo.txt"});
}

// Rows for renames within one file system. The source is a file, a FIFO or nothing, and the target
// is a path relative to the fixture or an empty name.
void TestFileOps::renameOnOneFileSystem_data()
{
    QTest::addColumn<QString>("source"); // made in the fixture: "a" file, "fifo" FIFO, "" nothing
    QTest::addColumn<QString>("target"); // relative to the fixture; "" for an empty name
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    QTest::newRow("into another folder") << "a"
                                         << "sub/b" << 0 << "";
    QTest::newRow("a FIFO is renamed, not opened") << "fifo"
                                                   << "sub/fifo" << 0 << "";
    QTest::newRow("existing target") << "a"
                                     << "sub/taken" << 58 << "File già esistente";
    QTest::newRow("existing target, same name") << "a"
                                                << "a" << 58 << "File già esistente";
    QTest::newRow("old file gone") << ""
                                   << "sub/b" << 53 << "Impossibile trovare il file";
    QTest::newRow("no such folder") << "a"
                                    << "nowhere/b" << 76 << "Impossibile trovare il percorso";
    QTest::newRow("a file in the path") << "a"
                                        << "sub/taken/b" << 76 << "non è una cartella";
    QTest::newRow("empty new name") << "a"
                                    << "" << 52 << "Nome o numero di file non valido";
}

// Renames inside one temporary folder. Success must keep the inode, and each failure must leave
// the source, and the existing file sub/taken, as they were.
void TestFileOps::renameOnOneFileSystem()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, error);
    QFETCH(QString, description);
    QTemporaryDir dir(diskParent());
    const QByteArray root = bytesOf(dir.path());
    QVERIFY(::mkdir(root + "/sub", 0700) == 0);
    writeFile(root + "/sub/taken", "taken", 0600);
    // With no source, the path still names "a" but nothing is created there, which gives the "old
    // file gone" case.
    const QByteArray from = root + '/' + (source.isEmpty() ? QByteArray("a") : bytesOf(source));
    if (source == u"a")
        writeFile(from, "mine", 0600);
    else if (source == u"fifo")
        QVERIFY(::mkfifo(from.constData(), 0600) == 0);
    // An empty target gives an empty byte array, not the fixture root.
    const QByteArray to = target.isEmpty() ? QByteArray() : root + '/' + bytesOf(target);
    const struct stat before = lstatOf(from);

    // The FIFO row would hang here if the rename opened the FIFO, because no writer exists.
    const DvfError e = errorOf([&] { fs::renameNoReplace(from, to); });

    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QVERIFY(!exists(from));
        // The same inode shows a rename and not a copy.
        QCOMPARE(lstatOf(to).st_ino, before.st_ino); // renamed, not copied
        return;
    }
    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
    // The source exists afterwards exactly when the row created one.
    QCOMPARE(exists(from), !source.isEmpty());
    QCOMPARE(readFile(root + "/sub/taken"), QByteArray("taken"));
}

// Covers the rename made by hard link and then unlink: it must refuse an existing name, keep the
// inode, and report when no link is possible across file systems.
void TestFileOps::linkFallback()
{
    QTemporaryDir dir(diskParent());
    const QByteArray root = bytesOf(dir.path());
    writeFile(root + "/a", "mine", 0640);
    writeFile(root + "/taken", "taken", 0600);
    const ino_t inode = lstatOf(root + "/a").st_ino;

    // An existing name is refused as by renameat2.
    DvfError e = errorOf([&] { fs::unix_detail::renameByLink(root + "/a", root + "/taken"); });
    // The refused link leaves both files unchanged and the source with a single link.
    QCOMPARE(e.number(), 58);
    QCOMPARE(readFile(root + "/a"), QByteArray("mine"));
    QCOMPARE(readFile(root + "/taken"), QByteArray("taken"));
    QCOMPARE(lstatOf(root + "/a").st_nlink, nlink_t(1)); // no second name left behind

    // The return value is not checked. The result is read from the names and link counts.
    fs::unix_detail::renameByLink(root + "/a", root + "/b");
    QVERIFY(!exists(root + "/a"));
    QCOMPARE(lstatOf(root + "/b").st_ino, inode);
    // A link count of 1 shows the old name was removed after linking.
    QCOMPARE(lstatOf(root + "/b").st_nlink, nlink_t(1));

    // No link across file systems: the fallback says a copy is needed, and the copy moves it.
    DVF_SECOND_FILE_SYSTEM(other, dir.path());
    const QTemporaryDir &shm = *other;
    // A hard link cannot span file systems, so renameByLink returns false, without throwing, and
    // leaves the source.
    QVERIFY(!fs::unix_detail::renameByLink(root + "/b", bytesOf(shm.path()) + "/b"));
    QVERIFY(exists(root + "/b"));
    // The two-argument call uses the default copy control.
    fs::moveByCopy(root + "/b", bytesOf(shm.path()) + "/b");
    QVERIFY(!exists(root + "/b"));
    QCOMPARE(readFile(bytesOf(shm.path()) + "/b"), QByteArray("mine"));
}

// The link to the new name succeeds, but the old name cannot be removed. The error must carry the
// exact text, and the new link must be taken back.
void TestFileOps::linkFallbackUndoesTheLink()
{
    // The old name cannot be removed: its folder is append-only (root), or read-only (others).
    QTemporaryDir dir(diskParent());
    const QByteArray root = bytesOf(dir.path());
    const QByteArray locked = root + "/locked";
    QVERIFY(::mkdir(locked.constData(), 0700) == 0);
    writeFile(locked + "/a", "mine", 0600);
    QString expected;
    std::function<void()> unlock;
    // As root, a mode of 0500 would not stop the unlink, so the folder is made append-only through
    // the inode flags instead. FS_APPEND_FL blocks removal even for root.
    if (::geteuid() == 0) {
        const int fd = ::open(locked.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        long flags = 0;
        // When fd is negative, close is called on -1 before the skip.
        if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
            ::close(fd);
            QSKIP("the build tree's file system has no inode flags");
        }
        const long locking = flags | FS_APPEND_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &locking) != 0) {
            ::close(fd);
            QSKIP("cannot make a folder append-only here");
        }
        // Restores the folder's original flags and then closes the descriptor.
        unlock = [fd, flags] {
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            ::close(fd);
        };
        expected = QStringLiteral("Autorizzazione negata (operazione non permessa)");
    } else {
        // Without write permission on the folder, the old name cannot be unlinked by a user who is
        // not root.
        QVERIFY(::chmod(locked.constData(), 0500) == 0);
        unlock = [locked] { ::chmod(locked.constData(), 0700); };
        expected = QStringLiteral("Autorizzazione negata");
    }
    // Declared after `dir`, so the folder is unlocked before QTemporaryDir tries to remove it.
    testing::ScopeExit unlocking{unlock};

    // The new name goes into the unlocked root folder, so the link itself succeeds and only the
    // unlink fails.
    const DvfError e = errorOf([&] { fs::unix_detail::renameByLink(locked + "/a", root + "/b"); });
    // Both setups give number 70, but the texts differ: root's adds the cause in parentheses.
    QCOMPARE(e.number(), 70);
    QCOMPARE(e.description(), expected);
    QVERIFY(!exists(root + "/b")); // the link is undone
    QCOMPARE(readFile(locked + "/a"), QByteArray("mine"));
    QCOMPARE(lstatOf(locked + "/a").st_nlink, nlink_t(1));
}

// Rows for the kinds of path checked by requireOpenableFile. Links are followed, so a link to a
// FIFO is refused like a FIFO, while a dangling link gives 53.
void TestFileOps::openableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("description");
    QTest::newRow("regular file") << "regular" << 0 << "";
    QTest::newRow("link to a regular file") << "link" << 0 << "";
    QTest::newRow("FIFO") << "fifo" << 75 << "FIFO";
    QTest::newRow("socket") << "socket" << 75 << "socket";
    QTest::newRow("character device") << "device" << 75 << "periferica a caratteri";
    QTest::newRow("folder") << "folder" << 75 << "cartella";
    QTest::newRow("link to a FIFO") << "link to fifo" << 75 << "FIFO";
    QTest::newRow("dangling link") << "dangling" << 53 << "collegamento simbolico";
    QTest::newRow("missing") << "missing" << 53 << "Impossibile trovare il file";
}

// Makes one path of the row's kind and checks only the number and text requireOpenableFile throws,
// or that it throws nothing.
void TestFileOps::openableFile()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, description);
    // sun_path holds only about a hundred bytes, so the socket needs the short system temporary
    // folder rather than the build tree.
    QTemporaryDir dir; // under the temporary folder: a socket's name must be short
    const QByteArray root = bytesOf(dir.path());
    QByteArray path = root + "/x";
    int sock = -1;
    // The socket is closed whether the slot ends by success, a failed check or a skip.
    testing::ScopeExit closeSocket{[&] {
        if (sock >= 0)
            ::close(sock);
    }};
    if (kind == u"regular") {
        writeFile(path, "x", 0600);
    } else if (kind == u"link") {
        writeFile(root + "/real", "x", 0600);
        QVERIFY(::symlink("real", path.constData()) == 0);
    } else if (kind == u"fifo") {
        QVERIFY(::mkfifo(path.constData(), 0600) == 0);
    } else if (kind == u"link to fifo") {
        QVERIFY(::mkfifo((root + "/fifo").constData(), 0600) == 0);
        QVERIFY(::symlink("fifo", path.constData()) == 0);
    } else if (kind == u"socket") {
        sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof addr.sun_path);
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        // Binding creates the socket file at `path`, which is the entry checked.
        QVERIFY(::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
    } else if (kind == u"device") {
        // /dev/null is a character device present on any Linux system, so none is created here.
        path = "/dev/null";
    } else if (kind == u"folder") {
        QVERIFY(::mkdir(path.constData(), 0700) == 0);
    } else if (kind == u"dangling") {
        QVERIFY(::symlink("gone", path.constData()) == 0);
    }

    const DvfError e = errorOf([&] { fs::requireOpenableFile(path); });
    if (error == 0) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        return;
    }
    QCOMPARE(e.number(), error);
    QVERIFY2(e.description().contains(description), qPrintable(e.description()));
}

// Rows where the private file can be written, and rows where a FIFO or symbolic link already holds
// its name and the write must be refused.
void TestFileOps::writePrivateFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("new file") << "new" << true;
    QTest::newRow("existing file of mode 0644") << "existing" << true;
    QTest::newRow("FIFO in its place") << "fifo" << false;
    QTest::newRow("symbolic link in its place") << "symlink" << false;
}

// Checks that writePrivateFile leaves exactly the given bytes with mode 0600, and that it neither
// writes through a link nor opens a FIFO.
void TestFileOps::writePrivateFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QByteArray path = bytesOf(dir.path()) + "/dvftmp.txt";
    const QByteArray victim = bytesOf(dir.path()) + "/victim";
    // The link row points here, so a write that followed the link would change this file.
    writeFile(victim, "victim", 0644);
    // The old content is longer than "secret", so any bytes left over from it would show in the
    // comparison.
    if (kind == u"existing")
        writeFile(path, "a much longer old content", 0644);
    else if (kind == u"fifo")
        QVERIFY(::mkfifo(path.constData(), 0600) == 0); // no reader: a blocking open would hang
    else if (kind == u"symlink")
        QVERIFY(::symlink("victim", path.constData()) == 0);

    const DvfError e = errorOf([&] { fs::writePrivateFile(QFile::decodeName(path), "secret"); });
    if (written) {
        QVERIFY2(e.number() == -1, qPrintable(e.description()));
        QCOMPARE(readFile(path), QByteArray("secret"));
        // The 0644 file must come out 0600, not just keep its old mode.
        QCOMPARE(lstatOf(path).st_mode & 07777, mode_t(0600));
    } else {
        QCOMPARE(e.number(), 75);
        QCOMPARE(readFile(victim), QByteArray("victim"));
        // Refused rows leave the FIFO or link in place, never a regular file.
        QVERIFY(!S_ISREG(lstatOf(path).st_mode));
    }
}

// Two private folders that live at the same time must differ, be 0700, be owned by the effective
// user and sit under the runtime folder. Removing one must not follow the links planted inside it.
void TestFileOps::privateFoldersAreDistinctAndCleaned()
{
    const QByteArray runtime = bytesOf(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    QTemporaryDir outside;
    const QByteArray out = bytesOf(outside.path());
    writeFile(out + "/keep", "keep", 0600);
    QByteArray firstPath;
    {
        // `second` outlives `first`, so removing the first folder must leave the second's file as
        // it was.
        fs::PrivateFolder second;
        {
            fs::PrivateFolder first;
            firstPath = bytesOf(first.path());
            QVERIFY(first.path() != second.path());
            for (const fs::PrivateFolder *f : {&first, &second}) {
                const struct stat st = lstatOf(bytesOf(f->path()));
                QVERIFY(f->path().startsWith(QFile::decodeName(runtime) + u'/'));
                QVERIFY(S_ISDIR(st.st_mode));
                QCOMPARE(st.st_mode & 07777, mode_t(0700));
                QCOMPARE(st.st_uid, ::geteuid());
            }
            fs::writePrivateFile(first.filePath(QStringLiteral("dvftmp.txt")), "one");
            fs::writePrivateFile(second.filePath(QStringLiteral("dvftmp.txt")), "two");
            // Links planted in the folder, to a folder and to a file outside, and a folder of its own.
            QVERIFY(::symlink(out.constData(), (firstPath + "/to-folder").constData()) == 0);
            QVERIFY(::symlink((out + "/keep").constData(), (firstPath + "/to-file").constData()) == 0);
            QVERIFY(::mkdir((firstPath + "/sub").constData(), 0700) == 0);
            QVERIFY(::symlink(out.constData(), (firstPath + "/sub/deeper").constData()) == 0);
            writeFile(firstPath + "/sub/file", "x", 0600);
        }
        // Leaving the inner block destroyed `first`, which removed its folder with everything
        // inside.
        QVERIFY(!exists(firstPath));
        QCOMPARE(readFile(out + "/keep"), QByteArray("keep"));
        QCOMPARE(readFile(bytesOf(second.filePath(QStringLiteral("dvftmp.txt")))), QByteArray("two"));
    }
}

// Rows of runtime folders that must not be used: none given, missing, mode 0755, owned by another
// user, or reached through a link.
void TestFileOps::privateFolderFallback_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::newRow("no runtime folder") << "";
    QTest::newRow("missing") << "missing";
    QTest::newRow("open to others") << "open";
    QTest::newRow("someone else's") << "foreign";
    QTest::newRow("a link to a private folder") << "link";
}

// Passes each unsuitable runtime folder to PrivateFolder. Each must make a 0700 folder owned by
// the effective user under the system temporary folder instead, and remove it on destruction.
void TestFileOps::privateFolderFallback()
{
    QFETCH(QString, runtime);
    QTemporaryDir dir;
    QString folder;
    // The empty row leaves `folder` empty, standing for no runtime folder at all.
    if (!runtime.isEmpty())
        folder = dir.filePath(runtime);
    const QByteArray f = bytesOf(folder);
    if (runtime == u"open") {
        QVERIFY(::mkdir(f.constData(), 0755) == 0);
    } else if (runtime == u"foreign") {
        if (::geteuid() != 0)
            QSKIP("giving a folder to nobody needs root");
        QVERIFY(::mkdir(f.constData(), 0700) == 0);
        QVERIFY(::chown(f.constData(), nobodyUid(), nobodyUid()) == 0);
    } else if (runtime == u"link") {
        QVERIFY(::mkdir(bytesOf(dir.filePath("real")).constData(), 0700) == 0);
        // The link points at a real 0700 folder, so only the fact that it is a link can make it
        // unsuitable.
        QVERIFY(::symlink("real", f.constData()) == 0);
    }
    QString made;
    {
        fs::PrivateFolder p(folder);
        made = p.path();
        // The fallback is named under QDir::tempPath() with the prefix "dravina-files-".
        QVERIFY2(made.startsWith(QDir::tempPath() + QStringLiteral("/dravina-files-")), qPrintable(made));
        const struct stat st = lstatOf(bytesOf(made));
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(st.st_uid, ::geteuid());
    }
    // The fallback folder is removed when the object goes out of scope.
    QVERIFY(!exists(bytesOf(made)));
}

// Pairs of errno value and the expected DvfError number and full text produced by fromErrno.
void TestFileOps::errorTexts_data()
{
    QTest::addColumn<int>("errnoValue");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    // The plain meaning of a number keeps its text exactly: the rename dialog shows it.
    QTest::newRow("ENOENT") << ENOENT << 76 << "Impossibile trovare il percorso";
    QTest::newRow("EEXIST") << EEXIST << 58 << "File già esistente";
    // Where one number stands for several causes, the cause follows.
    QTest::newRow("EROFS") << EROFS << 70 << "Autorizzazione negata (file system di sola lettura)";
    QTest::newRow("EINVAL is no permission problem")
        << EINVAL << 52 << "Nome o numero di file non valido (argomento non valido)";
    // An errno with no mapping of its own gets 75, and its value is written into the text.
    QTest::newRow("unknown")
        << EPROTO << 75 << QStringLiteral("Errore di accesso al percorso o al file (errore di sistema %1)").arg(EPROTO);
}

void TestFileOps::errorTexts()
{
    QFETCH(int, errnoValue);
    QFETCH(int, number);
    QFETCH(QString, description);
    // fromErrno is given the value directly, so the current errno plays no part.
    const DvfError e = fs::fromErrno(errnoValue);
    QCOMPARE(e.number(), number);
    QCOMPARE(e.description(), description);
}

// Rows of /proc/self/mountinfo text and the roots that must be listed. Each line has an id, a
// parent id, a device, a root and a mount point, then options, then optional fields up to a lone
// "-", then the type, the source and further options.
void TestFileOps::mountTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("roots");
    // The root line carries an optional "shared:1" field before the dash, so parsing must skip a
    // variable number of fields.
    const QByteArray root = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    QTest::newRow("the root alone") << root << QStringList{"/"};
    // Kept rows are a block device, nfs4, cifs and fuse.sshfs. Dropped rows are proc, tmpfs and a
    // plain fuse type. The order follows the table.
    QTest::newRow("devices and shares in table order, pseudo ones left out")
        << root
            + "23 22 0:21 / /proc rw - proc proc rw\n"
              "24 22 8:17 / /media/usb rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
              "25 22 0:40 / /srv/nas rw - nfs4 nas:/export rw\n"
              "26 22 0:41 / /mnt/share rw - cifs //server/share rw\n"
              "27 22 0:42 / /run/user/1000 rw - tmpfs tmpfs rw\n"
              "28 22 0:43 / /home/anna/fuse rw - fuse /home/anna/src rw\n"
              "29 22 0:44 / /mnt/ssh rw - fuse.sshfs anna@host: rw\n"
        << QStringList{"/", "/media/usb", "/srv/nas", "/mnt/share", "/mnt/ssh"};
    // Mount points escape a blank as \040 and a backslash as \134, and the listed roots must hold
    // the plain characters.
    QTest::newRow("blanks and backslashes in a mount point") << root
            + "30 22 8:18 / /media/Chiavetta\\040USB rw - exfat /dev/sdc1 rw\n"
              "31 22 8:19 / /media/a\\134b rw - ext4 /dev/sdc2 rw\n"
                                                             << QStringList{"/", "/media/Chiavetta USB", "/media/a\\b"};
    // The second mount over /data adds no entry. A line with no dash separator, a line of one word
    // and a mount point that does not start with '/' are all dropped.
    QTest::newRow("a point mounted twice is one drive; broken lines are skipped") << root
            + "32 22 8:20 / /data rw - ext4 /dev/sdd1 rw\n"
              "33 32 8:21 / /data rw - ext4 /dev/sdd2 rw\n"
              "garbage\n"
              "34 22 8:22 / /nodash rw ext4 /dev/sdd3 rw\n"
              "35 22 8:23 / relative rw - ext4 /dev/sdd4 rw\n" << QStringList{"/", "/data"};
    // An empty table still lists "/", so the root is present even when no line names it.
    QTest::newRow("empty table") << QByteArray() << QStringList{"/"};
}

void TestFileOps::mountTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, roots);
    QStringList listed;
    // volumesFromMountInfo parses the given bytes, so the rows do not depend on this machine's
    // mounts.
    for (const fs::Volume &v : fs::volumesFromMountInfo(table)) {
        QVERIFY(v.label.isEmpty()); // a label is asked of the volume, never read here
        listed.append(v.root);
    }
    QCOMPARE(listed, roots);
    // The real mount table of the machine running the test must list "/" first.
    QCOMPARE(fs::mountedVolumes().first().root, QStringLiteral("/")); // this machine's own table
}

// Rows of a path and the mount point it belongs to, chosen among all mount points, not just listed
// volumes.
void TestFileOps::volumeOfAPath_data()
{
    // The mount points of every file system, pseudo ones too: any of them may stop answering.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("volume");
    QTest::newRow("on the root") << QByteArray("/home/anna/doc") << QByteArray("/");
    QTest::newRow("inside a share") << QByteArray("/mnt/share/conti/2026") << QByteArray("/mnt/share");
    QTest::newRow("the mount point itself") << QByteArray("/mnt/share") << QByteArray("/mnt/share");
    QTest::newRow("a share mounted inside another")
        << QByteArray("/mnt/share/inner/x") << QByteArray("/mnt/share/inner");
    // /mnt/shared only starts with the bytes of /mnt/share. Matching must end at a '/' boundary,
    // so the path falls back to "/".
    QTest::newRow("a name that only begins like a mount point") << QByteArray("/mnt/shared/x") << QByteArray("/");
    QTest::newRow("a mount point with a blank")
        << QByteArray("/media/Chiavetta USB/foto") << QByteArray("/media/Chiavetta USB");
}

void TestFileOps::volumeOfAPath()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, volume);
    // This table holds a bindfs under /mnt/share, a cifs mount nested inside it, an escaped blank
    // and proc. All are kept as mount points, and the deepest match wins.
    const QByteArray table = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                             "23 22 0:41 / /mnt/share rw - fuse.bindfs /srv/share rw\n"
                             "24 23 0:42 / /mnt/share/inner rw - cifs //server/x rw\n"
                             "25 22 8:18 / /media/Chiavetta\\040USB rw - exfat /dev/sdc1 rw\n"
                             "26 22 0:21 / /proc rw - proc proc rw\n";
    // For example, /mnt/share/inner/x matches "/", /mnt/share and /mnt/share/inner, and the
    // longest of these, /mnt/share/inner, is expected.
    QCOMPARE(fs::volumeKeyAmong(path, fs::mountPointsFromMountInfo(table)), volume);
}

DVF_TEST_CLASS(TestFileOps);
#include "tst_fs_unix.moc"
