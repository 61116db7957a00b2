// The listed folder changed by another program: the refresh button's signal lights, and nothing
// else changes until the user presses "<= Aggiorna".
#include "file_actions/form2.h"
#include "navigation/folder_watch.h"
#include "view/rich_text_box.h"
#include "navigation/dir_list.h"
#include "window_fixture.h"

#include <QSignalSpy>
#include <QTimer>
#include <optional>

class TestLiveFolder : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init() { makeFolder({"alfa.txt", "beta.txt", "sotto/", ".nascosto"}); }
    void cleanup() { leaveFolder(); }
    void changesOnDisk_data();
    void changesOnDisk();
    void ownRenameLightsNothing();
    void listedFolderRemoved();
    void burstLightsOnce();
    void listedFolderMadeAgain();
#ifdef Q_OS_UNIX
    // On Windows a watched folder's renaming away is not noticed.
    void listedFolderRenamedAway();
#endif
    void changeWhileTheFolderIsRead();
    void rereadHoldsTheNamesOnce();

private:
    // The window, once the watch of its folder is set: it is set off the window's thread.
    std::unique_ptr<Form1> openWatched(const Form1::Services &s = {})
    {
        auto f = s.readFolder ? open(s) : open();
        waitForWatch(*f);
        return f;
    }
    static void waitForWatch(Form1 &f)
    {
        if (!QTest::qWaitFor([&f] { return f.folderWatch()->isWatching(); }, 3000))
            qWarning("the folder's watch was not set");
    }
    // Waits for the watch's next look at the folder: what it found, or nothing when no change
    // the file system reported made it look.
    static std::optional<bool> nextLook(Form1 &f)
    {
        QSignalSpy looked(f.folderWatch(), &navigation::FolderWatch::looked);
        if (!looked.wait(3000))
            return std::nullopt;
        return looked.first().first().toBool();
    }
};

void TestLiveFolder::changesOnDisk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("lights");
    QTest::newRow("a file created") << "create" << true;
    QTest::newRow("a file removed") << "remove" << true;
    QTest::newRow("a file renamed") << "rename" << true;
    QTest::newRow("a hidden file written") << "hidden" << false;
    QTest::newRow("a sub-folder made") << "folder" << false;
    QTest::newRow("a file's contents changed") << "contents" << false;
}

void TestLiveFolder::changesOnDisk()
{
    QFETCH(QString, change);
    QFETCH(bool, lights);
    auto f = openWatched();
    const QString listing = f->RichTextBox1->text();
    f->RichTextBox1->setSelStart(5);
    QVERIFY(!f->Timer2->isActive());

    if (change == u"create")
        testing::makeFiles(dir_->path(), {"gamma.txt"});
    else if (change == u"remove")
        QVERIFY(QFile::remove(dir_->filePath("beta.txt")));
    else if (change == u"rename")
        QVERIFY(QFile::rename(dir_->filePath("beta.txt"), dir_->filePath("delta.txt")));
    else if (change == u"hidden")
        testing::makeFiles(dir_->path(), {".directory"});
    else if (change == u"folder")
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("nuova")));
    else {
        QFile file(dir_->filePath("alfa.txt"));
        QVERIFY(file.open(QIODevice::Append));
        file.write("altro");
    }
    if (lights)
        QCOMPARE(nextLook(*f), std::optional<bool>(true));
    else
        QVERIFY(nextLook(*f) != std::optional<bool>(true)); // a change the file system may not even report
    QCOMPARE(f->Timer2->isActive(), lights);
    // Only the signal: the user's text and caret stay as they were.
    QCOMPARE(f->RichTextBox1->text(), listing);
    QCOMPARE(f->RichTextBox1->selStart(), 5);
    if (lights) {
        QTRY_COMPARE(f->Command1->backColor(), Form1::RefreshSignalColor); // it blinks
        f->Command1_Click();
        QVERIFY(!f->Timer2->isActive());
        QCOMPARE(f->Command1->backColor(), Form1::RefreshRestColor);
    }
}

void TestLiveFolder::ownRenameLightsNothing()
{
    auto f = openWatched();
    f->RichTextBox1->setSelStart(0); // alfa.txt
    f->rinomina_Click();
    Form2 *dlg = f->loadedForm2();
    QVERIFY(dlg);
    dlg->Text1->setText(dir_->filePath("omega.txt"));
    dlg->Command1_Click();
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("beta.txt\nomega.txt\n"));
    // The change the rename made is looked at against the listing rebuilt after it.
    QCOMPARE(nextLook(*f), std::optional<bool>(false));
    QVERIFY(!f->Timer2->isActive());
}

void TestLiveFolder::listedFolderRemoved()
{
    testing::makeFiles(dir_->path(), {"via/uno.txt"});
    auto f = openWatched();
    f->openFolder(testing::pathBytes(dir_->filePath("via")));
    waitForWatch(*f);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("uno.txt\n"));
    QVERIFY(QDir(dir_->filePath("via")).removeRecursively());
    QCOMPARE(nextLook(*f), std::optional<bool>(true));
    QVERIFY(f->Timer2->isActive());
#ifdef Q_OS_WIN
    QSKIP("Windows keeps a watched folder delete-pending, and listable, until its watch lets it go");
#endif
    // The refresh then meets a folder that is gone: said as any folder that cannot be opened, and
    // the folder above it is listed, its folder list, extension list and counts with it.
    testing::makeFiles(dir_->path(), {"sopra.doc"});
    f->Command1_Click();
    QTRY_COMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Impossibile trovare il percorso"));
    QCOMPARE(desktop_.messages[0].text, QStringLiteral("Impossibile aprire la cartella!"));
    QTRY_COMPARE(f->Dir1->path(), testing::pathBytes(dir_->path()));
    QVERIFY2(f->RichTextBox1->text().contains(QStringLiteral("sopra.doc")), qPrintable(f->RichTextBox1->text()));
    QVERIFY(!f->RichTextBox1->text().contains(QStringLiteral("uno.txt")));
    QVERIFY2(
        f->windowTitle().contains(QStringLiteral("Presenti:%1").arg(QDir(dir_->path()).entryList(QDir::Files).size())),
        qPrintable(f->windowTitle()));
    QCOMPARE(f->File1.path(), testing::asShown(dir_->path()));
}

void TestLiveFolder::burstLightsOnce()
{
    auto f = openWatched();
    QSignalSpy lit(f->folderWatch(), &navigation::FolderWatch::changed);
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many.append(QStringLiteral("molti-%1.dat").arg(i));
    testing::makeFiles(dir_->path(), many);
    QVERIFY(lit.wait(5000));
    QTest::qWait(800); // the rest of the burst, settled: nothing more is said
    QCOMPARE(lit.size(), 1);
    QVERIFY(f->Timer2->isActive());
}

// Removed and made again under its name, then listed anew: its later changes light the signal.
void TestLiveFolder::listedFolderMadeAgain()
{
    testing::makeFiles(dir_->path(), {"via/uno.txt"});
    auto f = openWatched();
    f->openFolder(testing::pathBytes(dir_->filePath("via")));
    waitForWatch(*f);
    QVERIFY(QDir(dir_->filePath("via")).removeRecursively());
    // The watch may look more than once before it finds the change (the old folder's last
    // notifications, the watch set again): the signal is what counts.
    QTRY_VERIFY_WITH_TIMEOUT(f->Timer2->isActive(), 5000);
    testing::makeFiles(dir_->path(), {"via/due.txt"});
    f->openFolder(testing::pathBytes(dir_->filePath("via")));
    waitForWatch(*f);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("due.txt\n"));
    QVERIFY(!f->Timer2->isActive());
    QTest::qWait(100); // the watch is set off the window's thread
    testing::makeFiles(dir_->path(), {"via/tre.txt"});
    QTRY_VERIFY_WITH_TIMEOUT(f->Timer2->isActive(), 5000);
}

#ifdef Q_OS_UNIX
void TestLiveFolder::listedFolderRenamedAway()
{
    testing::makeFiles(dir_->path(), {"via/uno.txt"});
    auto f = openWatched();
    f->openFolder(testing::pathBytes(dir_->filePath("via")));
    waitForWatch(*f);
    QTest::qWait(100);
    QVERIFY(QDir(dir_->path()).rename(QStringLiteral("via"), QStringLiteral("altrove")));
    QSignalSpy lit(f->folderWatch(), &navigation::FolderWatch::changed);
    QVERIFY(lit.wait(3000));
    QVERIFY(f->Timer2->isActive());
}
#endif

// A name made after the folder's names were read, before the listing is shown: the listing lacks
// it, and the signal says so.
void TestLiveFolder::changeWhileTheFolderIsRead()
{
    testing::makeFiles(dir_->path(), {"via/uno.txt"});
    const fs::Path via = testing::pathBytes(dir_->filePath("via"));
    Form1::Services s;
    s.waits.atOnceMs = 5000;
    s.readFolder = [this, via](const fs::Path &folder) {
        fs::FolderContents read = fs::readFolder(folder);
        if (folder == via)
            testing::makeFiles(dir_->path(), {"via/tardi.txt"});
        return read;
    };
    auto f = openWatched(s);
    f->openFolder(via);
    waitForWatch(*f);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("uno.txt\n"));
    QTRY_VERIFY_WITH_TIMEOUT(f->Timer2->isActive(), 3000);
}

// While the folder is read again, the names listed before are held by nobody.
void TestLiveFolder::rereadHoldsTheNamesOnce()
{
    testing::Gate gate;
    testing::ScopeExit release{[&] { gate.open(); }};
    bool hold = false;
    Form1::Services s;
    s.waits.atOnceMs = 0;
    s.readFolder = [&](const fs::Path &folder) {
        if (hold)
            gate.pass();
        return fs::readFolder(folder);
    };
    auto f = openWatched(s);
    QTRY_VERIFY(f->hasListed());
    std::weak_ptr<const fs::FolderEntries> before = f->File1.entries();
    QVERIFY(!before.expired());
    hold = true;
    f->Command1_Click();
    QTRY_COMPARE(gate.waiting(), 1);
    QVERIFY(before.expired());
    gate.open();
    QTRY_COMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("alfa.txt\nbeta.txt\n"));
}

DVF_TEST_CLASS(TestLiveFolder);
#include "tst_window_live_folder.moc"
