// Whole trees in the window: the order of a tree's lines, the options over them, the choice and
// its refresh signal, the caret line's file two folders down, folders left out, a share that
// stops answering inside the tree, "Annulla" during a walk, --elenco beside the window, and a
// folder reached by its typed path or dropped on the window.
#include "app/wait_dialog.h"
#include "file_actions/form2.h"
#include "fs/tree_walk.h"
#include "main_window/form1.h"
#include "stopped_share.h"
#include "view/rich_text_box.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#endif

namespace {

// A relative path as a tree's line shows it: with the system's separator.
QString shownRelative(QString path)
{
    return path.replace(u'/', QChar(fs::ShownSeparator));
}

// The lines as the tests compare them: each ended by "\n", paths with the system's separator.
QString lines(const QStringList &rows)
{
    QString text;
    for (const QString &row : rows)
        text += shownRelative(row) + u'\n';
    return text;
}

QString listingOf(const Form1 &f)
{
    return f.RichTextBox1->text().remove(u'\r');
}

QStringList rowsOf(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// Clicks the extension list's row `text`, as the user picks a filter.
bool pickExtension(Form1 &f, const QString &text)
{
    const int row = rowsOf(f.List1).indexOf(text);
    if (row < 0)
        return false;
    const QRect r = f.List1->visualItemRect(f.List1->item(row));
    QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {}, r.center());
    return true;
}

using testing::clearStore;
using testing::store;

// The window's reads answered before the call that asked returns; listings of the whole tree
// from the start when `trees`.
Form1::Services answeredAtOnce(bool trees)
{
    Form1::Services s;
    s.waits.atOnceMs = 5000;
    s.includeSubfolders = trees;
    return s;
}

#ifdef Q_OS_UNIX
// The program's window among the top-level ones: a box may come before the test holds it.
Form1 *shownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form1 *>(w))
            return f;
    return nullptr;
}

app::WaitDialog *waitDialogOf(QWidget *window)
{
    for (auto *d : window->findChildren<app::WaitDialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

// Root reads any folder, whatever its permissions: when the tests run as root the walk takes an
// ordinary user's file-system identity on its thread, which the readers it starts inherit, so
// that a closed folder is closed to it as it is to a user.
fs::FolderContents walkAsAUser(const fs::Path &root, fs::WalkControl &control)
{
#ifdef Q_OS_LINUX
    if (::geteuid() == 0) {
        constexpr uid_t Nobody = 65534;
        ::setfsuid(Nobody);
        const testing::ScopeExit back{[] { ::setfsuid(0); }};
        return fs::walkTree(root, control);
    }
#endif
    return fs::walkTree(root, control);
}

// Opens every folder below `top` (and `top`) to everyone, as a walk by another user needs.
void openToEveryone(const QString &top)
{
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(top, open);
    QDirIterator it(top, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::setPermissions(it.next(), open);
}
#endif

} // namespace

class TestWindowTree : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void treeInListedOrder();
    void optionsOverATree_data();
    void optionsOverATree();
    void subfoldersChoiceWaitsForTheRefresh();
    void subfoldersChoiceIsStored_data();
    void subfoldersChoiceIsStored();
    void caretLineTwoFoldersDown_data();
    void caretLineTwoFoldersDown();
#ifdef Q_OS_UNIX
    void foldersLeftOutAreSaidOnce_data();
    void foldersLeftOutAreSaidOnce();
    void deadShareInsideTheTree();
    void annullaKeepsThePreviousListing_data();
    void annullaKeepsThePreviousListing();
#endif
#ifdef Q_OS_UNIX
    // Under Wine a test cannot wait for a program it starts.
    void elencoWritesTheWindowsText_data();
    void elencoWritesTheWindowsText();
#endif
    void goToFolder_data();
    void goToFolder();
    void goToFolderBox();
    void goToFolderFromTheListingsKeys();
    void droppedFolder_data();
    void droppedFolder();

private:
#ifdef Q_OS_UNIX
    // A share at "tree/share" (a mount of "share-source", outside the listed tree) that can be
    // stopped; null, with skipWhy_ saying why, where this machine cannot mount one.
    std::unique_ptr<StoppedShare> mountShare()
    {
        auto share = std::make_unique<StoppedShare>();
        QString why;
        if (share->mount(dir_->filePath("share-source"), dir_->filePath("tree/share"), &why))
            return share;
        skipWhy_ = why + QStringLiteral(": no file system that stops answering here");
        return nullptr;
    }
    QString skipWhy_;
#endif
};

void TestWindowTree::init()
{
    clearStore();
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier text"));
}

void TestWindowTree::cleanup()
{
    leaveFolder();
}

void TestWindowTree::treeInListedOrder()
{
    // Root files first, then each folder depth first, each with its own files before its
    // folders; names in Italian order, case ignored ("D" after "b", "Z" after "c").
    makeFolder({"tree/b.txt", "tree/D.txt", "tree/A/x.txt", "tree/A/B/y.txt", "tree/c/z.txt", "tree/Z/q.txt", "tree/.h",
                "tree/.hid/k.txt", "tree/A/.h2", "tree/c/.nascosta/w.txt"},
               QStringLiteral("tree"));
    // The folders a leading dot hides on POSIX carry the hidden mark on Windows, as their files do.
    testing::hideDotName(dir_->filePath("tree/.hid"));
    testing::hideDotName(dir_->filePath("tree/c/.nascosta"));
#ifdef Q_OS_UNIX
    // A link back to the listed folder (a loop), and one to a folder beside it: neither entered
    // nor listed as a file.
    QVERIFY(QFile::link(dir_->filePath("tree"), dir_->filePath("tree/A/giro")));
    QVERIFY(QFile::link(dir_->filePath("tree/c"), dir_->filePath("tree/ac")));
#endif
    auto f = open(answeredAtOnce(true));
    QCOMPARE(listingOf(*f), lines({"b.txt", "D.txt", "A/x.txt", "A/B/y.txt", "c/z.txt", "Z/q.txt"}));
    QCOMPARE(f->windowTitle(), f->AppCaption + QStringLiteral(" | Presenti:6 - Visualizzati:6"));
    QVERIFY(desktop_.messages.isEmpty());
}

void TestWindowTree::optionsOverATree_data()
{
    QTest::addColumn<QList<int>>("ticked"); // the option boxes ticked before "<= Aggiorna"
    QTest::addColumn<QString>("pick"); // the extension list's row then picked, if any
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no option") << QList<int>{} << QString()
                               << QStringList{"a.txt",          "old.txt/r.md", "v1.2/LEGGIMI",
                                              "v1.2/notes.txt", "w/c.md",       "w/d.txt"};
    QTest::newRow("numbering runs on across folders")
        << QList<int>{1} << QString() << QStringList{"1 - a.txt",          "2 - old.txt/r.md", "3 - v1.2/LEGGIMI",
                                                     "4 - v1.2/notes.txt", "5 - w/c.md",       "6 - w/d.txt"};
    QTest::newRow("hidden extensions: a folder's dot is none")
        << QList<int>{0} << QString() << QStringList{"a", "old.txt/r", "v1.2/LEGGIMI", "v1.2/notes", "w/c", "w/d"};
    QTest::newRow("numbered, extensions hidden")
        << QList<int>{0, 1} << QString()
        << QStringList{"1 - a", "2 - old.txt/r", "3 - v1.2/LEGGIMI", "4 - v1.2/notes", "5 - w/c", "6 - w/d"};
    // The filter looks at the file's own name: "old.txt/r.md" is no .txt file.
    QTest::newRow("filter .txt, every folder")
        << QList<int>{} << QStringLiteral(".txt") << QStringList{"a.txt", "v1.2/notes.txt", "w/d.txt"};
    QTest::newRow("filter .md, every folder")
        << QList<int>{} << QStringLiteral(".md") << QStringList{"old.txt/r.md", "w/c.md"};
    QTest::newRow("filter and numbering")
        << QList<int>{1} << QStringLiteral(".txt") << QStringList{"1 - a.txt", "2 - v1.2/notes.txt", "3 - w/d.txt"};
}

void TestWindowTree::optionsOverATree()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, pick);
    QFETCH(QStringList, expected);
    makeFolder(
        {"tree/a.txt", "tree/v1.2/notes.txt", "tree/v1.2/LEGGIMI", "tree/w/c.md", "tree/w/d.txt", "tree/old.txt/r.md"},
        QStringLiteral("tree"));
    auto f = open(answeredAtOnce(true));
    for (int box : ticked)
        f->Check2[box]->setChecked(true);
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    // Only the files' own extensions: no ".2" nor ".2/LEGGIMI" from the folder "v1.2".
    QCOMPARE(rowsOf(f->List1), (QStringList{QStringLiteral(" Non filtrare"), ".md", ".txt"}));
    if (!pick.isEmpty())
        QVERIFY(pickExtension(*f, pick));
    QCOMPARE(listingOf(*f), lines(expected));
}

void TestWindowTree::subfoldersChoiceWaitsForTheRefresh()
{
    makeFolder({"tree/a.txt", "tree/A/x.txt"}, QStringLiteral("tree"));
    auto f = open(answeredAtOnce(false));
    QVERIFY(!f->Sottocartelle->isChecked());
    QCOMPARE(listingOf(*f), lines({"a.txt"}));
    QVERIFY(!f->Timer2->isActive());

    // As an option's change: the refresh signal, and the listing as it was until "<= Aggiorna".
    f->Sottocartelle->trigger();
    QVERIFY(f->includesSubfolders());
    QVERIFY(f->Timer2->isActive());
    QCOMPARE(listingOf(*f), lines({"a.txt"}));
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QVERIFY(!f->Timer2->isActive());
    QCOMPARE(listingOf(*f), lines({"a.txt", "A/x.txt"}));

    f->Sottocartelle->trigger();
    QVERIFY(!f->includesSubfolders());
    QVERIFY(f->Timer2->isActive());
    QCOMPARE(listingOf(*f), lines({"a.txt", "A/x.txt"}));
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QVERIFY(!f->Timer2->isActive());
    QCOMPARE(listingOf(*f), lines({"a.txt"}));
    QVERIFY(desktop_.messages.isEmpty());
}

void TestWindowTree::subfoldersChoiceIsStored_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("closed with sub-folders") << true;
    QTest::newRow("closed without") << false;
}

void TestWindowTree::subfoldersChoiceIsStored()
{
    QFETCH(bool, on);
    makeFolder({"tree/a.txt", "tree/A/x.txt", "elsewhere/e.txt"}, QStringLiteral("tree"));
    {
        auto f = open(answeredAtOnce(!on));
        f->Sottocartelle->trigger();
        QCOMPARE(f->includesSubfolders(), on);
        QVERIFY(f->close());
    }
    QCOMPARE(store().value(QStringLiteral("Settaggio/Includi le sottocartelle")).toString(),
             on ? QStringLiteral("1") : QStringLiteral("0"));

    // A window started the other way, elsewhere, takes the choice back with the stored folder.
    QDir::setCurrent(dir_->filePath("elsewhere"));
    auto f = open(answeredAtOnce(!on));
    QCOMPARE(listingOf(*f), lines({"e.txt"}));
    f->CUC->trigger();
    QCOMPARE(f->Sottocartelle->isChecked(), on);
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("tree")));
    QCOMPARE(listingOf(*f), on ? lines({"a.txt", "A/x.txt"}) : lines({"a.txt"}));
    QVERIFY(!f->Timer2->isActive());
    // And the next refresh goes on that way.
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(listingOf(*f), on ? lines({"a.txt", "A/x.txt"}) : lines({"a.txt"}));
}

void TestWindowTree::caretLineTwoFoldersDown_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("line"); // the caret line, as the listing shows it
    QTest::newRow("plain") << QList<int>{} << "A/B/deep.txt";
    QTest::newRow("numbered") << QList<int>{1} << "4 - A/B/deep.txt";
    QTest::newRow("extension hidden") << QList<int>{0} << "A/B/deep";
    QTest::newRow("numbered, extension hidden") << QList<int>{0, 1} << "4 - A/B/deep";
}

void TestWindowTree::caretLineTwoFoldersDown()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, line);
    // Files of the same name higher up: the line's whole path names the file, not its name.
    makeFolder({"tree/deep.txt", "tree/top.txt", "tree/A/deep.txt", "tree/A/B/deep.txt"}, QStringLiteral("tree"));
    const QString deep = dir_->filePath("tree/A/B/deep.txt");
    auto f = open(answeredAtOnce(true));
    for (int box : ticked)
        f->Check2[box]->setChecked(true);
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    const qsizetype at = f->RichTextBox1->text().indexOf(shownRelative(line) + QStringLiteral("\r\n"));
    QVERIFY2(at >= 0, qPrintable(f->RichTextBox1->text()));
    f->RichTextBox1->setSelStart(int(at) + 2);

    f->AprFil_Click();
    QTRY_COMPARE(desktop_.opened, QList<QUrl>{QUrl::fromLocalFile(deep)});

    f->CoFi_Click();
    QClipboard *clipboard = QGuiApplication::clipboard();
    QTRY_COMPARE(clipboard->mimeData()->urls(), QList<QUrl>{QUrl::fromLocalFile(deep)});
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QCOMPARE(clipboard->mimeData()->data("x-special/gnome-copied-files"),
             "copy\n" + QUrl::fromLocalFile(deep).toEncoded());
#endif
    // With extensions hidden the pop-up menu offers no renaming: the line no longer shows the name.
    if (ticked.contains(0))
        return;

    f->rinomina_Click();
    QTRY_VERIFY(f->loadedForm2() && f->loadedForm2()->isVisible());
    Form2 *dlg = f->loadedForm2();
    QCOMPARE(dlg->Text1->text(), testing::asShown(deep));
    dlg->Text1->setText(testing::asShown(dir_->filePath("tree/A/B/nuovo.txt")));
    dlg->Command1_Click();
    QTRY_VERIFY(QFile::exists(dir_->filePath("tree/A/B/nuovo.txt")));
    QVERIFY(!QFile::exists(deep));
    QVERIFY(QFile::exists(dir_->filePath("tree/deep.txt")));
    QVERIFY(QFile::exists(dir_->filePath("tree/A/deep.txt")));
    // The tree is listed again, with the new name in its folder.
    const QString renamed = QString(line).replace(QStringLiteral("deep.txt"), QStringLiteral("nuovo.txt"));
    QTRY_VERIFY2(listingOf(*f).split(u'\n').contains(shownRelative(renamed)), qPrintable(listingOf(*f)));
    QVERIFY(desktop_.messages.isEmpty());
}

#ifdef Q_OS_UNIX
void TestWindowTree::foldersLeftOutAreSaidOnce_data()
{
    QTest::addColumn<bool>("boundAbove"); // else: two folders without read permission
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("said");
    QTest::newRow("folders that cannot be read")
        << false << QStringList{"a.txt", "A/x.txt", "b/y.txt"}
        << QStringLiteral("2 cartelle non sono nell'elenco:\n\n"
                          "A/chiusa (Autorizzazione negata)\nb/chiusa2 (Autorizzazione negata)");
    QTest::newRow("the listed folder mounted again inside it")
        << true << QStringList{"a.txt", "A/x.txt", "A/chiusa/segreto.txt", "b/y.txt", "b/chiusa2/s.txt"}
        << QStringLiteral("1 cartella non è nell'elenco:\n\n"
                          "A/giro (è già nell'elenco per un'altra strada: un collegamento o un montaggio)");
}

void TestWindowTree::foldersLeftOutAreSaidOnce()
{
    QFETCH(bool, boundAbove);
    QFETCH(QStringList, expected);
    QFETCH(QString, said);
    makeFolder({"tree/a.txt", "tree/A/x.txt", "tree/A/chiusa/segreto.txt", "tree/A/giro/", "tree/b/y.txt",
                "tree/b/chiusa2/s.txt"},
               QStringLiteral("tree"));
    openToEveryone(dir_->path());
    const QString closed[] = {dir_->filePath("tree/A/chiusa"), dir_->filePath("tree/b/chiusa2")};
    const QString giro = dir_->filePath("tree/A/giro");
    testing::ScopeExit putBack{[&] {
        for (const QString &folder : closed)
            openToEveryone(folder);
        if (boundAbove)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), giro});
    }};
    if (boundAbove) {
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), dir_->filePath("tree"), giro}) != 0)
            QSKIP("no bind mount here (it needs root)");
    } else {
        for (const QString &folder : closed)
            QVERIFY(QFile::setPermissions(folder, {}));
    }
    Form1::Services s = answeredAtOnce(true);
    s.walkTree = walkAsAUser;
    // What the window showed when the box came: its listing, and itself, the box's owner.
    QString listedWhenSaid;
    bool shownWhenSaid = false;
    desktop_.onMessage = [&] {
        if (Form1 *w = shownWindow(); w && desktop_.messages.size() == 1) {
            listedWhenSaid = listingOf(*w);
            shownWhenSaid = w->isVisible();
        }
    };
    auto f = open(s);
    QCOMPARE(listingOf(*f), lines(expected));
    // One box for the whole walk, once its listing shows.
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: cartelle non lette"));
    QCOMPARE(desktop_.messages[0].text, said);
    QCOMPARE(listedWhenSaid, lines(expected));
    // Each walk says it again, once.
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(listingOf(*f), lines(expected));
    QTRY_COMPARE(desktop_.messages.size(), 2); // once the listing shows
    QCOMPARE(desktop_.messages[1].text, said);
    QVERIFY2(shownWhenSaid, "the first box came before its window showed");
}
#endif

#ifdef Q_OS_UNIX
void TestWindowTree::deadShareInsideTheTree()
{
    constexpr int DeadlineMs = 2000;
    makeFolder({"tree/a.txt", "tree/A/x.txt", "tree/share/", "tree/z/last.txt", "share-source/rete.txt"},
               QStringLiteral("tree"));
    const std::unique_ptr<StoppedShare> share = mountShare();
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    Form1::Services s;
    s.waits.atOnceMs = 20;
    s.waits.slowMs = 200;
    s.waits.deadlineMs = DeadlineMs; // for each folder of the walk
    s.volumes = [] { return QList<fs::Volume>{{QStringLiteral("/"), {}}}; };
    auto f = open(s);
    QTRY_COMPARE(listingOf(*f), lines({"a.txt"}));
    share->stop();
    const testing::ScopeExit resume{[&share] { share->resume(); }};

    f->Sottocartelle->trigger();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QVERIFY2(clock.elapsed() < DeadlineMs, "the refresh waited for the share");
    // The window answers while the share holds the walk: it says that it waits, and how far the
    // walk has gone.
    QTRY_VERIFY(waitDialogOf(f.get()));
    QVERIFY(f->isReading());
    QTRY_VERIFY(f->windowTitle().startsWith(f->AppCaption + QStringLiteral(" | Cartelle lette: ")));
    QString listedWhenSaid;
    desktop_.onMessage = [&] { listedWhenSaid = listingOf(*f); };

    // The share is given up at its deadline: the rest of the tree is listed, past it too.
    QTRY_COMPARE_WITH_TIMEOUT(desktop_.messages.size(), 1, 5 * DeadlineMs);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: cartelle non lette"));
    QCOMPARE(desktop_.messages[0].text,
             QStringLiteral("1 cartella non è nell'elenco:\n\n"
                            "share (Periferica non disponibile)"));
    const QString rest = lines({"a.txt", "A/x.txt", "z/last.txt"});
    QCOMPARE(listedWhenSaid, rest);
    QCOMPARE(listingOf(*f), rest);
    QVERIFY(!waitDialogOf(f.get()));
    QCOMPARE(f->windowTitle(), f->AppCaption + QStringLiteral(" | Presenti:3 - Visualizzati:3"));
}

void TestWindowTree::annullaKeepsThePreviousListing_data()
{
    QTest::addColumn<bool>("refresh"); // else the folder is opened again
    QTest::newRow("<= Aggiorna") << true;
    QTest::newRow("folder opened again") << false;
}

void TestWindowTree::annullaKeepsThePreviousListing()
{
    QFETCH(bool, refresh);
    makeFolder({"tree/a.txt", "tree/A/x.txt", "tree/share/", "tree/z/last.txt", "share-source/rete.txt"},
               QStringLiteral("tree"));
    const std::unique_ptr<StoppedShare> share = mountShare();
    if (!share)
        QSKIP(qPrintable(skipWhy_));
    Form1::Services s;
    s.includeSubfolders = true;
    s.waits.atOnceMs = 20;
    s.waits.slowMs = 200;
    s.waits.deadlineMs = 60000; // only "Annulla" ends the wait
    s.volumes = [] { return QList<fs::Volume>{{QStringLiteral("/"), {}}}; };
    auto f = open(s);
    QTRY_COMPARE(listingOf(*f), lines({"a.txt", "A/x.txt", "share/rete.txt", "z/last.txt"}));
    QTRY_VERIFY(f->windowTitle().endsWith(QStringLiteral(" | Presenti:4 - Visualizzati:4")));
    const QString text = f->RichTextBox1->text();
    const QString caption = f->windowTitle();
    share->stop();
    const testing::ScopeExit resume{[&share] { share->resume(); }};

    if (refresh)
        QTest::mouseClick(f->Command1, Qt::LeftButton);
    else
        f->openFolder(testing::pathBytes(dir_->filePath("tree")));
    QTRY_VERIFY(waitDialogOf(f.get()));
    QTRY_VERIFY(f->windowTitle().startsWith(f->AppCaption + QStringLiteral(" | Cartelle lette: ")));
    QCOMPARE(f->RichTextBox1->text(), text); // the listing stays while the walk runs

    auto *cancel = waitDialogOf(f.get())->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Annulla"));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f->isReading() && !waitDialogOf(f.get()), 2000);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(f->RichTextBox1->text(), text);
    QCOMPARE(f->windowTitle(), caption);
    QVERIFY(desktop_.messages.isEmpty());

    // The walk given up ends once the share answers again: nothing of it reaches the window.
    share->resume();
    QTest::qWait(500);
    QCOMPARE(f->RichTextBox1->text(), text);
    QCOMPARE(f->windowTitle(), caption);
    QVERIFY(desktop_.messages.isEmpty());
    // And the window goes on: a refresh lists the tree again.
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QTRY_COMPARE(f->RichTextBox1->text(), text);
    QVERIFY(desktop_.messages.isEmpty());
}
#endif

#ifdef Q_OS_UNIX
void TestWindowTree::elencoWritesTheWindowsText_data()
{
    QTest::addColumn<QStringList>("options"); // after --elenco, before the folder
    QTest::addColumn<bool>("trees");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("start"); // the window's "Numera da >" start, if any
    QTest::addColumn<QString>("pick");
    QTest::newRow("plain") << QStringList{} << false << QList<int>{} << QString() << QString();
    QTest::newRow("--sottocartelle") << QStringList{"--sottocartelle"} << true << QList<int>{} << QString()
                                     << QString();
    QTest::newRow("--sottocartelle --numera 7 --nascondi-estensioni")
        << QStringList{"--sottocartelle", "--numera", "7", "--nascondi-estensioni"} << true << QList<int>{0, 1}
        << QStringLiteral("7") << QString();
    QTest::newRow("--estensione .txt --sottocartelle") << QStringList{"--estensione", ".txt", "--sottocartelle"} << true
                                                       << QList<int>{} << QString() << QStringLiteral(".txt");
}

void TestWindowTree::elencoWritesTheWindowsText()
{
    QFETCH(QStringList, options);
    QFETCH(bool, trees);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, start);
    QFETCH(QString, pick);
    makeFolder({"tree/b.txt", QStringLiteral("tree/città.txt"), "tree/Q.md", "tree/A/x.txt", "tree/A/B/y.md",
                "tree/v1.2/notes.txt", "tree/v1.2/LEGGIMI", "tree/c/z.TXT"},
               QStringLiteral("tree"));
    auto f = open(answeredAtOnce(trees));
    for (int box : ticked)
        f->Check2[box]->setChecked(true);
    if (!start.isEmpty()) {
        f->Check1->setChecked(true);
        f->Text1->setText(start);
    }
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    if (!pick.isEmpty())
        QVERIFY(pickExtension(*f, pick));
    const QByteArray shown = f->RichTextBox1->text().toUtf8();
    QVERIFY(shown.endsWith("\r\n"));
    QCOMPARE(shown.count("\r\n"), shown.count('\n'));

    QProcess program;
    program.start(QStringLiteral(DRAVINA_FILES_BINARY),
                  QStringList{QStringLiteral("--elenco")} + options + QStringList{dir_->filePath("tree")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), shown);
}
#endif

void TestWindowTree::goToFolder_data()
{
    // "{dir}" is the fixture folder, "{url}" its file: URL.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listed"); // the folder then listed, in the fixture; empty: the same as before
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("said"); // the error box's text; empty: none
    QTest::newRow("typed, blanks around") << "  {dir}/other  "
                                          << "other" << QStringList{"o.txt"} << QString();
    QTest::newRow("pasted in double quotes") << "\"{dir}/other dir\""
                                             << "other dir" << QStringList{"s.txt"} << QString();
    QTest::newRow("pasted in single quotes") << "'{dir}/other dir/'"
                                             << "other dir" << QStringList{"s.txt"} << QString();
    QTest::newRow("file: URL") << "{url}/other%20dir"
                               << "other dir" << QStringList{"s.txt"} << QString();
#ifdef Q_OS_UNIX
    // On Windows the home folder is the user's profile, which no variable of the test can move.
    QTest::newRow("~ for the home folder") << "~/sub"
                                           << "home/sub" << QStringList{"h.txt"} << QString();
#endif
    QTest::newRow("a folder that is not there")
        << "{dir}/nowhere" << QString() << QStringList{"a.txt"} << QStringLiteral("Impossibile aprire la cartella!");
    QTest::newRow("a file, not a folder")
        << "{dir}/file.txt" << QString() << QStringList{"a.txt"} << QStringLiteral("Impossibile aprire la cartella!");
    QTest::newRow("nothing typed") << "   " << QString() << QStringList{"a.txt"} << QString();
}

void TestWindowTree::goToFolder()
{
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    QFETCH(QStringList, expected);
    QFETCH(QString, said);
    makeFolder({"tree/a.txt", "other/o.txt", "other dir/s.txt", "file.txt", "home/sub/h.txt"}, QStringLiteral("tree"));
    const QByteArray oldHome = qgetenv("HOME");
    const testing::ScopeExit restoreHome{[oldHome] { qputenv("HOME", oldHome); }};
    qputenv("HOME", testing::pathBytes(dir_->filePath("home")));
    typed.replace(QStringLiteral("{dir}"), dir_->path());
    typed.replace(QStringLiteral("{url}"), QUrl::fromLocalFile(dir_->path()).toString());
    auto f = open(answeredAtOnce(false));
    const QString caption = f->windowTitle();

    f->VaiCartella->trigger();
    QInputDialog *box = f->goToFolderBox();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->textValue(), f->File1.path());
    auto *edit = box->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, typed); // typing replaces the listed folder's path
    QCOMPARE(box->textValue(), typed);
    QPushButton *ok = nullptr;
    for (auto *b : box->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("OK"))
            ok = b;
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_VERIFY(!f->goToFolderBox());

    const QString folder = dir_->filePath(listed.isEmpty() ? QStringLiteral("tree") : listed);
    QCOMPARE(f->File1.path(), testing::asShown(QDir::cleanPath(folder)));
    QCOMPARE(listingOf(*f), lines(expected));
    if (said.isEmpty()) {
        QVERIFY(desktop_.messages.isEmpty());
    } else {
        QCOMPARE(desktop_.messages.size(), 1);
        QVERIFY(desktop_.messages[0].title.startsWith(QStringLiteral("Errore: ")));
        QCOMPARE(desktop_.messages[0].text, said);
        QCOMPARE(f->windowTitle(), caption);
    }
}

void TestWindowTree::goToFolderBox()
{
    makeFolder({"tree/a.txt", "tree/b.txt"}, QStringLiteral("tree"));
    auto f = open(answeredAtOnce(false));
    const QString text = f->RichTextBox1->text();
    f->VaiCartella->trigger();
    QInputDialog *box = f->goToFolderBox();
    QVERIFY(box && box->isVisible());
    // Asked again while it is open: the same box, not a second one.
    f->VaiCartella->trigger();
    QCOMPARE(f->goToFolderBox(), box);
    QCOMPARE(f->findChildren<QInputDialog *>().size(), 1);
    // "Annulla" leaves everything as it was.
    box->reject();
    QTRY_VERIFY(!f->goToFolderBox());
    QCOMPARE(f->RichTextBox1->text(), text);
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("tree")));
    QVERIFY(desktop_.messages.isEmpty());
    // The box leaves the window usable while it is open: it blocks none of its input.
    f->VaiCartella->trigger();
    QVERIFY(f->goToFolderBox());
    QCOMPARE(f->goToFolderBox()->windowModality(), Qt::NonModal);
    f->goToFolderBox()->reject();
}

void TestWindowTree::goToFolderFromTheListingsKeys()
{
    makeFolder({"tree/a.txt", "tree/b.txt"}, QStringLiteral("tree"));
    auto f = open(answeredAtOnce(false));
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const QString text = f->RichTextBox1->text();
    // Ctrl+L where the user most often is, in the listing: the box, and no line of it cut.
    f->RichTextBox1->setFocus();
    f->RichTextBox1->setSelStart(0);
    QTest::keyClick(f->RichTextBox1, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(f->RichTextBox1->text(), text);
    QTRY_VERIFY(f->goToFolderBox());
    f->goToFolderBox()->reject();
}

void TestWindowTree::droppedFolder_data()
{
    QTest::addColumn<QString>("where"); // "dropFolder", "window" or "listing"
    QTest::addColumn<QString>("dropped"); // in the fixture; a name with ":" is a URL as it is
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("said");
    const QString cannot = QStringLiteral("Impossibile aprire la cartella!");
    for (const QString &where : {QStringLiteral("dropFolder"), QStringLiteral("window"), QStringLiteral("listing")}) {
        QTest::addRow("folder on %s", qPrintable(where))
            << where << QStringLiteral("other dir") << QStringList{"s.txt"} << QString();
        QTest::addRow("file on %s", qPrintable(where))
            << where << QStringLiteral("file.txt") << QStringList{"a.txt"} << cannot;
        QTest::addRow("web address on %s", qPrintable(where))
            << where << QStringLiteral("https://example.org/cartella") << QStringList{"a.txt"} << QString();
    }
}

void TestWindowTree::droppedFolder()
{
    QFETCH(QString, where);
    QFETCH(QString, dropped);
    QFETCH(QStringList, expected);
    QFETCH(QString, said);
    makeFolder({"tree/a.txt", "other dir/s.txt", "file.txt"}, QStringLiteral("tree"));
    auto f = open(answeredAtOnce(false));
    const bool local = !dropped.contains(u':');
    QMimeData data;
    data.setUrls({local ? QUrl::fromLocalFile(dir_->filePath(dropped)) : QUrl(dropped)});
    if (where == QLatin1String("dropFolder")) {
        QCOMPARE(f->dropFolder(&data), local);
    } else {
        // As Qt delivers a drag: it enters, and is dropped only where its entry was taken.
        QWidget *target = where == QLatin1String("listing") ? f->RichTextBox1->viewport() : f.get();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QCOMPARE(enter.isAccepted(), local);
        if (local) {
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            QVERIFY(drop.isAccepted());
        }
    }
    const bool opened = local && said.isEmpty();
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath(opened ? dropped : QStringLiteral("tree"))));
    // Listed, and nothing of the drop written into the listing.
    QCOMPARE(listingOf(*f), lines(expected));
    if (said.isEmpty()) {
        QVERIFY(desktop_.messages.isEmpty());
    } else {
        QCOMPARE(desktop_.messages.size(), 1);
        QCOMPARE(desktop_.messages[0].text, said);
    }
}

DVF_TEST_CLASS(TestWindowTree);
#include "tst_window_tree.moc"
