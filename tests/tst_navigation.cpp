// The drive, folder and file lists, and the file operations under them.
#include "fs/paths.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "navigation/file_list.h"
#include "inherited/errors.h"
#include "fs/file_ops.h"
#include "test_support.h"

#include <algorithm>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

using inherited::DvfError;

class TestFolders : public QObject {
    Q_OBJECT
private slots:
    void fileListKeepsOnlyRegularFiles();
    void fileListOrderAndPath();
    void fileListFailureEmptiesIt();
    void dirListShowsAncestorsThenSubfolders();
    void dirListDriveTextAndFailure();
    void dirListEntersEachFolderByItsBytes();
    void driveList();
};

void TestFolders::fileListKeepsOnlyRegularFiles()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"plain.txt", ".hidden", "sub/", ".hiddendir/"});
    QVERIFY(::mkfifo(QFile::encodeName(d.filePath("pipe")).constData(), 0600) == 0);
    QVERIFY(QFile::link(d.filePath("plain.txt"), d.filePath("link-to-file")));
    QVERIFY(QFile::link(d.filePath("sub"), d.filePath("link-to-dir")));
    QVERIFY(QFile::link(d.filePath("missing"), d.filePath("dangling")));

    navigation::FileListBox files;
    files.setPath(QFile::encodeName(d.path()));
    files.refresh();
    QCOMPARE(files.entries().shownList(), (QStringList{"link-to-file", "plain.txt"}));
    QCOMPARE(files.listCount(), 2);
    QCOMPARE(files.list(1), QStringLiteral("plain.txt"));

    // Re-reading shows new and removed files; the link now dangles and goes too.
    testing::makeFiles(d.path(), {"new.doc"});
    QFile::remove(d.filePath("plain.txt"));
    files.refresh();
    QCOMPARE(files.entries().shownList(), QStringList{"new.doc"});
}

void TestFolders::fileListOrderAndPath()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(),
                       {"b.txt", "a.txt", "A.txt", "_x", "Zeta", "10.txt", "9.txt",
                        QString::fromUtf8("\u00e9t\u00e9.txt"), QString::fromUtf8("\u00c9cole")});
    QCOMPARE(fs::normalFolder(QFile::encodeName(d.path() + QStringLiteral("/sub/../"))),
             QFileInfo(d.path()).canonicalFilePath());
    QCOMPARE(fs::normalFolder(QFile::encodeName(QStringLiteral("/"))), QStringLiteral("/"));
    navigation::FileListBox files;
    files.setPath(QFile::encodeName(d.path()));
    files.refresh();
    // Italian order, case-insensitive, ties by exact bytes.
    QCOMPARE(files.entries().shownList(),
             (QStringList{"_x", "10.txt", "9.txt", "A.txt", "a.txt", "b.txt", QString::fromUtf8("\u00c9cole"),
                          QString::fromUtf8("\u00e9t\u00e9.txt"), "Zeta"}));
}

void TestFolders::fileListFailureEmptiesIt()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"one"});
    navigation::FileListBox files;
    files.setPath(QFile::encodeName(d.path()));
    files.refresh();
    // Setting the path reads nothing: the read that follows fails, and the list is empty.
    files.setPath(QFile::encodeName(d.filePath("nowhere")));
    try {
        files.refresh();
        QFAIL("reading a missing folder must fail");
    } catch (const DvfError &e) {
        QCOMPARE(e.number(), 76);
        QCOMPARE(e.description(), QStringLiteral("Impossibile trovare il percorso"));
    }
    QCOMPARE(files.listCount(), 0);
    // A folder that vanished makes the re-read fail.
    files.setPath(QFile::encodeName(d.path()));
    files.refresh();
    QCOMPARE(files.entries().shownList(), QStringList{"one"});
    QVERIFY(QDir(d.path()).removeRecursively());
    QVERIFY_THROWS_EXCEPTION(DvfError, files.refresh());
    QCOMPARE(files.listCount(), 0);
}

void TestFolders::dirListShowsAncestorsThenSubfolders()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"top/beta/", "top/Alpha/", "top/.secret/", "top/file.txt"});
    navigation::DirListBox dirs(nullptr, nullptr);
    QStringList changes;
    QObject::connect(&dirs, &navigation::DirListBox::changed, [&](const QString &folder) { changes.append(folder); });
    const QString top = d.filePath("top");
    dirs.setPath(QFile::encodeName(top + QStringLiteral("/beta/..")));
    QCOMPARE(dirs.path(), top);
    QCOMPARE(changes, QStringList{top}); // the change carries the clean path
    const QStringList parts = top.split(u'/', Qt::SkipEmptyParts);
    QCOMPARE(dirs.count(), parts.size() + 1 + 2); // "/", each ancestor, then two sub-folders
    QCOMPARE(dirs.item(0)->text(), QStringLiteral("/"));
    QCOMPARE(dirs.item(dirs.count() - 2)->text().trimmed(), QStringLiteral("Alpha"));
    QCOMPARE(dirs.item(dirs.count() - 1)->text().trimmed(), QStringLiteral("beta"));
    QCOMPARE(dirs.currentRow(), parts.size());

    // Opening an entry sets the path and raises the change event.
    emit dirs.itemActivated(dirs.item(dirs.count() - 1));
    QCOMPARE(dirs.path(), top + QStringLiteral("/beta"));
    QCOMPARE(changes, (QStringList{top, top + QStringLiteral("/beta")}));
}

void TestFolders::dirListEntersEachFolderByItsBytes()
{
    // "caf\xE9" (not UTF-8) and "caf\uFFFD" show the same text, and a TAB shows as U+FFFD too:
    // every row still enters the very folder it was read from.
    QTemporaryDir d;
    const QByteArray base = QFile::encodeName(d.path());
    const QList<QByteArray> subs{base + "/caf\xe9", base + "/caf\xef\xbf\xbd", base + "/tab\there"};
    for (const QByteArray &sub : subs)
        QVERIFY(::mkdir(sub.constData(), 0700) == 0);
    QVERIFY(::mkdir((subs[0] + "/inner").constData(), 0700) == 0);
    navigation::DirListBox dirs(nullptr, nullptr);
    dirs.setPath(base);
    QList<QByteArray> opened;
    int refused = 0;
    QObject::connect(&dirs, &navigation::DirListBox::changed, [&](const QByteArray &f) { opened.append(f); });
    QObject::connect(&dirs, &navigation::DirListBox::openFailed, [&](const DvfError &) { ++refused; });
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
    for (int k = 0; k < 2; ++k) {
        dirs.setPath(base);
        emit dirs.itemActivated(dirs.item(entriesShowing(lookAlike).at(k)));
    }
    dirs.setPath(base);
    emit dirs.itemActivated(dirs.item(entriesShowing(tab).first()));
    opened.removeAll(base);
    QCOMPARE(refused, 0);
    std::sort(opened.begin(), opened.end());
    QCOMPARE(opened, subs);
    // Inside the folder that is not text: its own sub-folder is listed and its ancestors lead back.
    dirs.setPath(subs[0]);
    QCOMPARE(dirs.path(), subs[0]);
    QCOMPARE(dirs.item(dirs.count() - 1)->text().trimmed(), QStringLiteral("inner"));
    QCOMPARE(dirs.currentItem()->text().trimmed(), lookAlike);
    ::rmdir((subs[0] + "/inner").constData());
    ::rmdir(subs[0].constData());
}

void TestFolders::dirListDriveTextAndFailure()
{
    QTemporaryDir d;
    testing::makeFiles(d.path(), {"vol/inner/", "gone/"});
    const QString vol = d.filePath("vol");
    navigation::DriveListBox drives(nullptr, [&] { return QList<fs::Volume>{{"/", {}}, {vol, "DATA"}}; });
    navigation::DirListBox dirs(nullptr, &drives);
    // A drive text shows that drive's current folder: its root, which browsing does not change.
    dirs.setDrivePath(vol + QStringLiteral(" [DATA]"));
    QCOMPARE(dirs.path(), vol);
    QCOMPARE(dirs.item(0)->text(), vol); // the drive's root heads the list
    dirs.setPath(QFile::encodeName(vol + QStringLiteral("/inner")));
    dirs.setPath(QFile::encodeName(QStringLiteral("/")));
    QCOMPARE(dirs.path(), QStringLiteral("/")); // a folder path, though "/" is also a drive text
    dirs.setDrivePath(vol + QStringLiteral(" [DATA]"));
    QCOMPARE(dirs.path(), vol);
    dirs.setPath(QFile::encodeName(vol + QStringLiteral("/inner")));
    QVERIFY_THROWS_EXCEPTION(DvfError, dirs.setDrivePath(QStringLiteral("/no [SUCH]")));

    // A folder that cannot be read: an error, and the list stays as it was, without an event.
    int changes = 0;
    QObject::connect(&dirs, &navigation::DirListBox::changed, [&] { ++changes; });
    const int rows = dirs.count();
    QVERIFY(QDir(d.filePath("gone")).removeRecursively());
    QVERIFY_THROWS_EXCEPTION(DvfError, dirs.setPath(QFile::encodeName(d.filePath("gone"))));
    QCOMPARE(dirs.path(), vol + QStringLiteral("/inner"));
    QCOMPARE(dirs.count(), rows);
    QCOMPARE(changes, 0);

    // The user opening a folder that has gone meanwhile is reported, not thrown.
    QList<int> reported;
    QObject::connect(&dirs, &navigation::DirListBox::openFailed,
                     [&](const DvfError &e) { reported.append(e.number()); });
    auto *stale = new QListWidgetItem(QStringLiteral("gone"), &dirs);
    stale->setData(Qt::UserRole, d.filePath("gone"));
    emit dirs.itemActivated(stale);
    QCOMPARE(reported, QList<int>{76});
    QCOMPARE(dirs.path(), vol + QStringLiteral("/inner"));
}

void TestFolders::driveList()
{
    QTemporaryDir d;
    const QString vol = d.path();
    QDir::setCurrent(vol);
    navigation::DriveListBox drives(nullptr, [&] { return QList<fs::Volume>{{"/", {}}, {vol, "DATA"}}; });
    // The start-up drive is the one holding the current folder.
    QCOMPARE(drives.drive(), vol + QStringLiteral(" [DATA]"));
    QCOMPARE(drives.currentFolderOf(drives.drive()), vol);
    QCOMPARE(drives.driveTextFor(QFile::encodeName(QStringLiteral("/usr"))), QStringLiteral("/"));

    int changes = 0;
    QObject::connect(&drives, &navigation::DriveListBox::changed, [&] { ++changes; });
    drives.setDrive(vol + QStringLiteral(" [DATA]")); // no real change
    QCOMPARE(changes, 0);
    drives.setDrive(QStringLiteral("/"));
    QCOMPARE(changes, 1);
    QCOMPARE(drives.drive(), QStringLiteral("/"));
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

DVF_TEST_CLASS(TestFolders);
#include "tst_navigation.moc"
