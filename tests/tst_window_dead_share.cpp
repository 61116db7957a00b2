// A file system that stops answering (a network share whose server has gone) never holds the
// window: it keeps answering, says what it waits for after half a second, and gives up at a
// deadline or on "Annulla" with the error path of the action that waited.
#include "app/wait_dialog.h"
#include "file_actions/form2.h"
#include "fs/folder_read.h"
#include "fs/volumes.h"
#include "navigation/dir_list.h"
#include "navigation/folder_watch.h"
#include "navigation/drive_list.h"
#include "stopped_share.h"
#include "view/rich_text_box.h"
#include "window_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#ifdef Q_OS_UNIX
#include <chrono>
#include <csignal>
#include <thread>
#endif

namespace {

constexpr int DeadlineMs = 1000;

// The root of the drive the fixture folders are on.
#ifdef Q_OS_WIN
const QString FixtureRoot = QStringLiteral("C:/");
#else
const QString FixtureRoot = QStringLiteral("/");
#endif

app::WaitDialog *waitDialogOf(QWidget *window)
{
    for (auto *d : window->findChildren<app::WaitDialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// The shown wait dialog whose text begins with `text`.
app::WaitDialog *waitDialogSaying(QWidget *window, const QString &text)
{
    for (auto *d : window->findChildren<app::WaitDialog *>())
        if (d->isVisible() && d->labelText().startsWith(text))
            return d;
    return nullptr;
}

} // namespace

class TestDeadShare : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enteringAFolderThatDoesNotAnswer_data();
    void enteringAFolderThatDoesNotAnswer();
    void choosingADriveThatDoesNotAnswer();
#ifdef Q_OS_UNIX
    void startingInAFolderThatDoesNotAnswer();
#endif
    void closingWhileAReadWaits_data();
    void closingWhileAReadWaits();
#ifdef Q_OS_UNIX
    void aShareThatStopsAnswering();
    void twoWaitsTwoDialogs();
    void namedFolderThatDoesNotAnswer();
    void refreshingAShareThatDoesNotAnswer();
    void shareStopsBetweenTheReadAndTheWatch();
    void healthyFolderRightAfterADeadOneIsWatched();
    void aHundredDeadFoldersHoldFewThreads();
    void renameOntoADeadShareHoldsNotItsFolder();
#endif

private:
    // The window with a folder reader that waits at the gate for every folder under "dead"; unless
    // `settled` is false, once its first listing is shown.
    std::unique_ptr<Form1> openWithDeadFolder(QList<fs::Volume> volumes = {}, bool settled = true)
    {
        Form1::Services s;
        if (!volumes.isEmpty())
            s.volumes = [volumes] { return volumes; };
        const fs::Path dead = testing::pathBytes(dir_->filePath("dead"));
        s.readFolder = [this, dead](const fs::Path &folder) {
            if (folder == dead || folder.startsWith(dead + '/'))
                gate_->pass();
            return fs::readFolder(folder);
        };
        // The folder that does not answer stands for a volume of its own, as a dead share is.
        s.volumeOf = [dead](const fs::Path &folder) {
            return folder == dead || folder.startsWith(dead + '/') ? dead : fs::volumeKey(folder);
        };
        s.waits.atOnceMs = 20;
        s.waits.slowMs = 200;
        s.waits.deadlineMs = DeadlineMs;
        auto f = open(s);
        if (settled && !QTest::qWaitFor([&f] { return !f->isReading(); }, 5 * DeadlineMs))
            qWarning("the first listing did not come");
        return f;
    }
    std::unique_ptr<testing::Gate> gate_;
#ifdef Q_OS_UNIX
    // The fixture's "share", a mount of "share-source" made with `files`, that can be stopped; null,
    // with skipWhy_ saying why, where this machine cannot mount one.
    std::unique_ptr<StoppedShare> mountShare(const QStringList &files)
    {
        testing::makeFiles(dir_->path(), files + QStringList{QStringLiteral("share/")});
        auto share = std::make_unique<StoppedShare>();
        QString why;
        if (share->mount(dir_->filePath("share-source"), dir_->filePath("share"), &why))
            return share;
        skipWhy_ = why + QStringLiteral(": no file system that stops answering here");
        return nullptr;
    }
    QString skipWhy_;
    // A window whose read of `shared` stops the share as soon as it has read it.
    static Form1::Services stoppingAfterItsRead(StoppedShare &share, const fs::Path &shared)
    {
        Form1::Services s;
        s.waits.atOnceMs = 5000;
        s.waits.deadlineMs = DeadlineMs;
        s.readFolder = [&share, shared](const fs::Path &folder) {
            fs::FolderContents read = fs::readFolder(folder);
            if (folder == shared)
                share.stop();
            return read;
        };
        return s;
    }
#endif
};

void TestDeadShare::init()
{
    gate_ = std::make_unique<testing::Gate>();
    makeFolder({"uno.txt", "due.txt", "dead/morto.txt", "home/casa.txt"});
}

void TestDeadShare::cleanup()
{
    gate_->open(); // the held reads end, and their answers are dropped
    QTest::qWait(50);
    leaveFolder();
}

void TestDeadShare::enteringAFolderThatDoesNotAnswer_data()
{
    QTest::addColumn<bool>("annulla");
    QTest::newRow("the deadline passes") << false;
    QTest::newRow("the user gives up") << true;
}

void TestDeadShare::enteringAFolderThatDoesNotAnswer()
{
    QFETCH(bool, annulla);
    auto f = openWithDeadFolder();
    const QString listing = f->RichTextBox1->text();
    QCOMPARE(listing.count(u'\n'), 2);
    QElapsedTimer clock;
    clock.start();
    f->openFolder(testing::pathBytes(dir_->filePath("dead")));
    QVERIFY2(clock.elapsed() < 500, "the window waited for the folder");

    // Nothing shows at first; then the small dialog, while the window goes on answering.
    QVERIFY(!waitDialogOf(f.get()));
    QTRY_VERIFY(waitDialogOf(f.get()));
    app::WaitDialog *wait = waitDialogOf(f.get());
    QCOMPARE(wait->labelText(),
             QStringLiteral("Lettura della cartella \"%1\"...").arg(testing::asShown(dir_->filePath("dead"))));
    QVERIFY(desktop_.messages.isEmpty());
    if (annulla) {
        auto *cancel = wait->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Annulla"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(desktop_.messages.size(), 1);
        QVERIFY(clock.elapsed() < DeadlineMs);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.messages.size(), 1, 5 * DeadlineMs);
    }
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Periferica non disponibile"));
    QCOMPARE(desktop_.messages[0].text, QStringLiteral("Impossibile aprire la cartella!"));
    QVERIFY(!waitDialogOf(f.get()));
    // The previous listing is kept, and the window goes on working.
    QCOMPARE(f->RichTextBox1->text(), listing);
    QCOMPARE(f->File1.path(), testing::asShown(dir_->path()));
    QCOMPARE(f->Dir1->path(), testing::pathBytes(dir_->path()));
    f->openFolder(testing::pathBytes(dir_->filePath("home")));
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\n"));
    // The folder that answers at last is not listed: it was given up.
    gate_->open();
    QTest::qWait(100);
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("home")));
}

void TestDeadShare::choosingADriveThatDoesNotAnswer()
{
    const QString dead = dir_->filePath("dead");
    auto f = openWithDeadFolder({{FixtureRoot, {}}, {dead, "RETE"}});
    const QString startDrive = f->Drive1->drive();
    const QString listing = f->RichTextBox1->text();
    f->Drive1->setDrive(dead + QStringLiteral(" [RETE]"));
    QTRY_COMPARE_WITH_TIMEOUT(desktop_.messages.size(), 1, 5 * DeadlineMs);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Periferica non disponibile"));
    QCOMPARE(desktop_.messages[0].text, QStringLiteral("Controllare il disco!"));
    // Back on the start-up drive, listing its current folder.
    QCOMPARE(f->Drive1->drive(), startDrive);
    QTRY_COMPARE(f->File1.path(), testing::asShown(dir_->path()));
    QTRY_COMPARE(f->RichTextBox1->text(), listing);
}

#ifdef Q_OS_UNIX
// On Windows the home folder is the user's profile, which no variable of the test can move.
void TestDeadShare::startingInAFolderThatDoesNotAnswer()
{
    const QByteArray oldHome = qgetenv("HOME");
    testing::ScopeExit restoreHome{[oldHome] { qputenv("HOME", oldHome); }};
    qputenv("HOME", testing::pathBytes(dir_->filePath("home")));
    QDir::setCurrent(dir_->filePath("dead"));
    QElapsedTimer clock;
    clock.start();
    auto f = openWithDeadFolder({}, false);
    QVERIFY2(clock.elapsed() < DeadlineMs, "the window waited for its start folder");
    // Nothing was read yet: the caption counts nothing, it only names the program.
    QTRY_VERIFY(waitDialogOf(f.get()));
    QCOMPARE(f->windowTitle(), f->AppCaption);
    QTRY_COMPARE_WITH_TIMEOUT(desktop_.messages.size(), 1, 5 * DeadlineMs);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Periferica non disponibile"));
    QCOMPARE(desktop_.messages[0].text, QStringLiteral("Impossibile aprire la cartella!"));
    // The home folder is listed, not the folders above the one that does not answer.
    QTRY_COMPARE(f->File1.path(), testing::asShown(dir_->filePath("home")));
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\n"));
    QTRY_VERIFY(f->windowTitle().endsWith(QStringLiteral("| Presenti:1 - Visualizzati:1")));
}
#endif

void TestDeadShare::closingWhileAReadWaits_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("window destroyed at once") << false;
    // As in the program, whose event loop runs on after the window has closed.
    QTest::newRow("window kept while the read ends") << true;
}

void TestDeadShare::closingWhileAReadWaits()
{
    QFETCH(bool, kept);
    auto f = openWithDeadFolder();
    const QString shown = f->RichTextBox1->text();
    f->openFolder(testing::pathBytes(dir_->filePath("dead")));
    QTRY_VERIFY(waitDialogOf(f.get()));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(f->close());
    if (!kept)
        f.reset();
    QVERIFY2(clock.elapsed() < 500, "closing waited for the read");
    QTRY_COMPARE(gate_->waiting(), 1); // the read is still held, and nobody waits for it
    if (kept) {
        QVERIFY(!waitDialogOf(f.get()));
        gate_->open();
        QTest::qWait(3 * DeadlineMs); // past the deadline too: neither answer may reach the window
        QCOMPARE(f->RichTextBox1->text(), shown);
        QVERIFY(!waitDialogOf(f.get()));
    }
    QVERIFY(desktop_.messages.isEmpty());
}

#ifdef Q_OS_UNIX
void TestDeadShare::aShareThatStopsAnswering()
{
    // A real FUSE mount whose daemon is stopped: every call into it waits in the kernel.
    const std::unique_ptr<StoppedShare> share = mountShare({"share-source/rete.txt"});
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    QDir::setCurrent(dir_->filePath("share"));

    // Listed while it answers, with the real drive list read from the mount table.
    Form1::Services s;
    s.waits.atOnceMs = 20;
    s.waits.slowMs = 200;
    s.waits.deadlineMs = DeadlineMs;
    auto f = open(s);
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("rete.txt\n"));
    share->stop();

    // The window made now starts all the same: the mount table is read, no volume is asked.
    {
        QElapsedTimer clock;
        clock.start();
        QDir::setCurrent(dir_->path());
        auto other = open(s);
        QVERIFY2(clock.elapsed() < 3 * navigation::DriveListBox::StateWaitMs, "the start waited for the share");
        QTRY_VERIFY(other->RichTextBox1->text().contains(QStringLiteral("uno.txt")));
    }

    // Open, copy-as-file and rename of its file: each gives up with its own message.
    const int before = desktop_.messages.size();
    f->RichTextBox1->setSelStart(0);
    f->AprFil_Click();
    QTRY_COMPARE_WITH_TIMEOUT(desktop_.messages.size(), before + 1, 5 * DeadlineMs);
    QCOMPARE(desktop_.messages.last().title, QStringLiteral("Errore: Periferica non disponibile"));
    QCOMPARE(desktop_.messages.last().text, QStringLiteral("Impossibile usare questo file!"));
    QVERIFY(desktop_.opened.isEmpty());
    f->CoFi_Click();
    QTRY_COMPARE_WITH_TIMEOUT(desktop_.messages.size(), before + 2, 5 * DeadlineMs);
    QCOMPARE(desktop_.messages.last().text, QStringLiteral("Impossibile usare questo file!"));

    // Entering it again, and rebuilding its listing: the window answers throughout.
    f->openFolder(testing::pathBytes(dir_->filePath("share")));
    QTRY_COMPARE_WITH_TIMEOUT(desktop_.messages.size(), before + 3, 5 * DeadlineMs);
    QCOMPARE(desktop_.messages.last().text, QStringLiteral("Impossibile aprire la cartella!"));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("rete.txt\n"));

    // The rename dialog, opened while the file still answered, gives up with its caption.
    share->resume();
    f->rinomina_Click();
    QTRY_VERIFY(f->loadedForm2() && f->loadedForm2()->isVisible());
    share->stop();
    Form2 *dlg = f->loadedForm2();
    dlg->Text1->setText(dir_->filePath("share/nuovo.txt"));
    dlg->Command1_Click();
    QTRY_COMPARE_WITH_TIMEOUT(dlg->windowTitle(), QStringLiteral("Rinomina file: Periferica non disponibile"),
                              5 * DeadlineMs);
    QVERIFY(dlg->Command1->isEnabled());
    QDir::setCurrent(dir_->path());
    share->resume();
    QVERIFY(f->close());
}
#endif

#ifdef Q_OS_UNIX
// A folder read and a caret-line check that wait at once: each has its own dialog, whose
// "Annulla" gives up that wait alone, and neither end hides the other's dialog.
void TestDeadShare::twoWaitsTwoDialogs()
{
    const std::unique_ptr<StoppedShare> share = mountShare({"share-source/rete.txt"});
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    QDir::setCurrent(dir_->filePath("share"));
    Form1::Services s;
    s.waits.atOnceMs = 20;
    s.waits.slowMs = 200;
    s.waits.deadlineMs = 60000; // only "Annulla" ends the waits here
    auto f = open(s);
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("rete.txt\n"));
    QDir::setCurrent(dir_->path());
    share->stop();

    f->RichTextBox1->setSelStart(0);
    f->AprFil_Click();
    QTRY_VERIFY(waitDialogSaying(f.get(), QStringLiteral("Attesa del file")));
    f->openFolder(testing::pathBytes(dir_->filePath("share")));
    QTRY_VERIFY(waitDialogSaying(f.get(), QStringLiteral("Lettura della cartella")));
    app::WaitDialog *fileWait = waitDialogSaying(f.get(), QStringLiteral("Attesa del file"));
    QVERIFY(fileWait);

    // "Annulla" on the folder's dialog: the folder read is given up, the file is still awaited.
    QTest::mouseClick(waitDialogSaying(f.get(), QStringLiteral("Lettura della cartella"))->findChild<QPushButton *>(),
                      Qt::LeftButton);
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages.last().text, QStringLiteral("Impossibile aprire la cartella!"));
    QVERIFY(fileWait->isVisible());
    QVERIFY(!waitDialogSaying(f.get(), QStringLiteral("Lettura della cartella")));

    // A new read waits again; giving up the file leaves its dialog up.
    f->openFolder(testing::pathBytes(dir_->filePath("share")));
    QTRY_VERIFY(waitDialogSaying(f.get(), QStringLiteral("Lettura della cartella")));
    QTest::mouseClick(fileWait->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(desktop_.messages.size(), 2);
    QCOMPARE(desktop_.messages.last().text, QStringLiteral("Impossibile usare questo file!"));
    QVERIFY(desktop_.opened.isEmpty());
    QVERIFY(waitDialogSaying(f.get(), QStringLiteral("Lettura della cartella")));
    share->resume();
    QTRY_VERIFY(!waitDialogOf(f.get()));
    QVERIFY(f->close());
}
#endif

#ifdef Q_OS_UNIX
// "Apri con Dravina Files" on a folder of a share that stopped answering: the window shows at
// once and says that it waits; at the deadline it says why, and lists the home folder.
void TestDeadShare::namedFolderThatDoesNotAnswer()
{
    const std::unique_ptr<StoppedShare> share = mountShare({"share-source/rete/a.txt"});
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    const QByteArray oldHome = qgetenv("HOME");
    testing::ScopeExit restoreHome{[oldHome] { qputenv("HOME", oldHome); }};
    qputenv("HOME", testing::pathBytes(dir_->filePath("home")));
    share->stop();
    Form1::Services s;
    s.waits.atOnceMs = 20;
    s.waits.slowMs = 200;
    s.waits.deadlineMs = DeadlineMs;
    s.startFolder = testing::pathBytes(dir_->filePath("share/rete"));
    QElapsedTimer clock;
    clock.start();
    auto f = open(s);
    QVERIFY2(clock.elapsed() < DeadlineMs / 2, "the window waited for the folder named to it");
    QCOMPARE(f->windowTitle(), f->AppCaption);
    QTRY_VERIFY(waitDialogSaying(
        f.get(), QStringLiteral("Lettura della cartella \"%1\"").arg(testing::asShown(dir_->filePath("share/rete")))));
    QVERIFY(desktop_.messages.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(desktop_.messages.size(), 1, 5 * DeadlineMs);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Dravina Files"));
    QCOMPARE(desktop_.messages[0].text,
             QStringLiteral("La cartella \"%1\" non risponde. Si apre la cartella "
                            "personale %2.")
                 .arg(testing::asShown(dir_->filePath("share/rete")), testing::asShown(dir_->filePath("home"))));
    QTRY_COMPARE(f->File1.path(), testing::asShown(dir_->filePath("home")));
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\n"));
    QVERIFY(!waitDialogOf(f.get()));
    share->resume();
    QVERIFY(f->close());
}
#endif

#ifdef Q_OS_UNIX
// "<= Aggiorna" a thousand times on a share that stopped answering: one thread waits on it, not a
// thousand, and a local folder is still listed at once.
void TestDeadShare::refreshingAShareThatDoesNotAnswer()
{
    const std::unique_ptr<StoppedShare> share = mountShare({"share-source/rete.txt"});
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    Form1::Services s;
    s.waits.atOnceMs = 0;
    s.waits.deadlineMs = 60000;
    auto f = open(s);
    f->openFolder(testing::pathBytes(dir_->filePath("share")));
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("rete.txt\n"));
    share->stop();
    f->Dravina();
    QTest::qWait(100);
    const int before = threads();
    for (int i = 0; i < 1000; ++i)
        f->Command1_Click();
    QTest::qWait(100);
    QCOMPARE(threads(), before);
    QElapsedTimer clock;
    clock.start();
    f->openFolder(testing::pathBytes(dir_->filePath("home")));
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\n"));
    QVERIFY2(clock.elapsed() < 1000, "the local folder waited");

    // Opened again and again, a folder whose watch could not be set holds no more threads either.
    s.waits.deadlineMs = 300;
    auto g = open(s);
    const int withSecondWindow = threads();
    for (int i = 0; i < 5; ++i) {
        g->openFolder(testing::pathBytes(dir_->filePath("share")));
        QTest::qWait(400); // past the deadlines
    }
    QVERIFY2(threads() <= withSecondWindow + 2, qPrintable(QString::number(threads() - withSecondWindow)));
    share->resume();
    QVERIFY(g->close());
    QVERIFY(f->close());
}
#endif

#ifdef Q_OS_UNIX
// The share answers the read, then stops: watching it holds nothing of the window, and the next
// folder listed is watched as any other.
void TestDeadShare::shareStopsBetweenTheReadAndTheWatch()
{
    const std::unique_ptr<StoppedShare> share = mountShare({"share-source/rete.txt"});
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    const fs::Path shared = testing::pathBytes(dir_->filePath("share"));
    const Form1::Services s = stoppingAfterItsRead(*share, shared);
    // Should the window wait for the share after all, it is let go after a while.
    std::thread rescue([&share] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * DeadlineMs));
        share->resume();
    });
    testing::ScopeExit joinRescue{[&rescue] { rescue.join(); }};
    auto f = open(s);
    QElapsedTimer clock;
    clock.start();
    f->openFolder(shared);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("rete.txt\n"));
    QTest::qWait(DeadlineMs + 200); // past the watch's own deadline
    QVERIFY2(clock.elapsed() < 3 * DeadlineMs, "the window waited for the share");
    f->openFolder(testing::pathBytes(dir_->filePath("home")));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\n"));
    QTest::qWait(200);
    testing::makeFiles(dir_->path(), {"home/nuova.txt"});
    QTRY_VERIFY_WITH_TIMEOUT(f->Timer2->isActive(), 3000);
    QVERIFY2(clock.elapsed() < 5 * DeadlineMs, "the window waited for the share");
    share->resume();
    QVERIFY(f->close());
}

// The share stops as its folder's watch is asked for; a healthy folder opened a moment later is
// watched all the same: its watch does not wait behind the share's.
void TestDeadShare::healthyFolderRightAfterADeadOneIsWatched()
{
    const std::unique_ptr<StoppedShare> share = mountShare({"share-source/rete.txt"});
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    const fs::Path shared = testing::pathBytes(dir_->filePath("share"));
    const Form1::Services s = stoppingAfterItsRead(*share, shared);
    auto f = open(s);
    f->openFolder(shared);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("rete.txt\n"));
    QVERIFY(!f->folderWatch()->isWatching());
    f->openFolder(testing::pathBytes(dir_->filePath("home")));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\n"));
    // Had it queued behind the share's, it would be given up at its deadline, never watched.
    QTRY_VERIFY_WITH_TIMEOUT(f->folderWatch()->isWatching(), 5 * DeadlineMs);
    QSignalSpy lit(f->folderWatch(), &navigation::FolderWatch::changed);
    testing::makeFiles(dir_->path(), {"home/nuova.txt"});
    QTRY_COMPARE_WITH_TIMEOUT(lit.size(), 1, 3 * DeadlineMs);
    share->resume();
    QVERIFY(f->close());
}

// A thousand folders opened on a share that stopped answering, a hundred different ones: the
// calls queue behind the few that hold, and a local folder is still listed at once.
void TestDeadShare::aHundredDeadFoldersHoldFewThreads()
{
    QStringList files;
    for (int i = 0; i < 100; ++i)
        files << QStringLiteral("share-source/c%1/f.txt").arg(i);
    const std::unique_ptr<StoppedShare> share = mountShare(files);
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    Form1::Services s;
    s.waits.atOnceMs = 0;
    s.waits.slowMs = 100000;
    s.waits.deadlineMs = 200;
    auto f = open(s);
    QTRY_VERIFY(!f->isReading());
    share->stop();
    for (int i = 0; i < 1000; ++i) {
        f->openFolder(testing::pathBytes(dir_->filePath(QStringLiteral("share/c%1").arg(i % 100))));
        if (i % 100 == 99)
            QTest::qWait(250); // past the deadlines now and then
    }
    QTest::qWait(300);
    desktop_.messages.clear();
    QVERIFY2(threads() < 20, qPrintable(QString::number(threads())));
    QElapsedTimer clock;
    clock.start();
    f->openFolder(testing::pathBytes(dir_->filePath("home")));
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\n"));
    QVERIFY2(clock.elapsed() < 1000, "the local folder waited");
    share->resume();
    QVERIFY(f->close());
}

// A file renamed onto a share that stopped answering: the rename waits there, and its own
// folder is still read, refreshed and its caret line checked at once.
void TestDeadShare::renameOntoADeadShareHoldsNotItsFolder()
{
    const std::unique_ptr<StoppedShare> share = mountShare({"share-source/rete.txt"});
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    Form1::Services s;
    s.waits.atOnceMs = 50;
    s.waits.slowMs = 200;
    s.waits.deadlineMs = 3000;
    auto f = open(s);
    f->openFolder(testing::pathBytes(dir_->filePath("home")));
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\n"));
    share->stop();
    f->RichTextBox1->setSelStart(0);
    f->rinomina_Click();
    f->loadedForm2()->Text1->setText(testing::asShown(dir_->filePath("share/casa.txt")));
    f->loadedForm2()->Command1_Click(); // waits on the share
    QTest::qWait(300);
    QVERIFY(f->loadedForm2()->isVisible());
    QElapsedTimer clock;
    clock.start();
    testing::makeFiles(dir_->path(), {"home/nuova.txt"});
    f->Command1_Click(); // "<= Aggiorna"
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("casa.txt\nnuova.txt\n"));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(desktop_.messages.isEmpty());
    share->resume();
    QTRY_VERIFY_WITH_TIMEOUT(!f->loadedForm2()->isVisible() || !f->loadedForm2()->moving(), 5000);
    QTest::qWait(200);
    f->loadedForm2()->close();
    QVERIFY(f->close());
}
#endif

DVF_TEST_CLASS(TestDeadShare);
#include "tst_window_dead_share.moc"
