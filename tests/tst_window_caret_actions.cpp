// The line under the caret and what acts on it: line information, the entry path, the file
// actions, the rename dialog, the launchers and the view's own commands.
#include "file_actions/form2.h"
#include "file_actions/module2.h"
#include "main_window/form1.h"
#include "inherited/errors.h"
#include "fs/file_ops.h"
#include "inherited/guard.h"
#include "inherited/units.h"
#include "window_fixture.h"
#include "listing/entry_path.h"
#include "file_actions/launchers.h"
#include "view/module1.h"
#include "view/rich_text_box.h"

#include <QClipboard>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QMenu>
#include <QMimeData>
#include <QStorageInfo>
#include <QTimer>
#include <sys/stat.h>

Q_DECLARE_METATYPE(Module1::LineInfo)

namespace {

// That a window's private folder and its files are closed to others: on Windows an access list of
// their own for their owner alone, on POSIX no permission for anyone but the owner.
#ifdef Q_OS_WIN
bool privateToItsOwner(const QString &path, bool)
{
    // The folder flag plays no part here: one access check serves both files and folders.
    return testing::onlyOwnerMayAccess(path);
}
#else
bool privateToItsOwner(const QString &path, bool folder)
{
    // Qt reports the owner's bits and, as "User", the bits that apply to the running user. A file
    // this process owns with mode 0600 therefore gives exactly these four flags.
    const QFileDevice::Permissions readWrite =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // Masking with 0x7777 keeps every owner, user, group and other bit of
    // QFileDevice::Permissions. Any group or other right therefore breaks the equality. For
    // example, mode 0644 adds ReadGroup and ReadOther and fails, while 0600 passes for a file and
    // 0700 for a folder.
    return (QFileInfo(path).permissions() & 0x7777)
        == (folder ? readWrite | QFileDevice::ExeOwner | QFileDevice::ExeUser : readWrite);
}
#endif

// GetLineInfo is expected to return this exact text for any code it does not handle; the "codes 0,
// 9 and -1" row compares against it.
const QString NotHappen = QStringLiteral("This should not happen!! Try Again!!");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as "<missing>". An absent file then fails a content
    // comparison with a readable value instead of matching an empty expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

namespace {

// Returns the first top-level widget of type W. With a non-empty title it must also have that
// title; an empty title accepts any. Returns nullptr when none is shown yet, which lets QTRY loops
// poll for a window that appears later.
template <typename W>
W *findTopLevel(const QString &title = {})
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w); found && (title.isEmpty() || found->windowTitle() == title))
            return found;
    return nullptr;
}

} // namespace

// Each private slot is one test that QtTest runs. init and cleanup wrap every one of them, so each
// test starts from a fresh fixture folder and a known clipboard.
class TestCaretActions : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lineInfo_data();
    void lineInfo();
    void lastVisibleRowOfAShortText();
    void entryPath_data();
    void entryPath();
    void pulFileReadsTheWindow();
    void clipboardFormats();
    void fileActionsGoThroughTheDesktop();
    void launchWithNoProgramIsSaid_data();
    void launchWithNoProgramIsSaid();
    void renameDialogSizes();
    void renameSucceedsAndCaretComesBack();
    void renameFailures_data();
    void renameFailures();
    void renameMovesToAnotherFolder();
    void renameDialogLifecycle();
    void moveToAnotherFileSystemRunsInTheBackground_data();
    void moveToAnotherFileSystemRunsInTheBackground();
    void contextMenuFollowsHiddenExtensions();
    void hiddenExtensionLineCopiesItsOwnFile();
    void contextMenuFromTheKeyboard_data();
    void contextMenuFromTheKeyboard();
    void doubleClickAndF1();
    void ctrlCCopiesTheFileOnlyWithoutSelection();
    void editingEntriesSendKeys();
    void webAddresses_data();
    void webAddresses();
    void wordPadFile();
    void wordPadWriteFailureKeepsEntryDisabled();
    void twoWindowsKeepTheirOwnListing();
};

void TestCaretActions::init()
{
    // The listing of this folder shows three lines: "alpha.txt\r\n" is 11 characters, so "beta
    // file.doc" starts at offset 11 and carets at 12 or 13 fall on it. The "moved/" entry is a
    // subfolder, used as a rename target, and is not listed.
    makeFolder({"alpha.txt", "beta file.doc", "gamma.pdf", "moved/"});
    // A known plain text on the clipboard lets a test see whether an action replaced it, or left
    // it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier text"));
}

void TestCaretActions::cleanup()
{
    leaveFolder();
}

void TestCaretActions::lineInfo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QList<int>>("codes");
    // One expected value per code, in the same order; each is either a number or a text, as the
    // variant allows.
    QTest::addColumn<QList<Module1::LineInfo>>("expected");

    using LI = Module1::LineInfo;
    // With "all", each row asks codes 3 to 8 in turn. In the rows, 3 is the line index, 4 the
    // caret position, 5 where the line starts, 6 its length, 7 the line count and 8 the line's
    // text.
    const QList<int> all{3, 4, 5, 6, 7, 8};
    // "a.txt\r\n" is 7 characters and "beta.doc\r\n" 10, so the text is 17 long and its second
    // line starts at 7.
    const QString two = QStringLiteral("a.txt\r\nbeta.doc\r\n");
    // Even empty text counts as one line, with index 0 and no text.
    QTest::newRow("empty view") << QString() << 0 << 0 << all << QList<LI>{0, 0, 0, 0, 1, QString()};
    QTest::newRow("empty last line") << two << 17 << 0 << all << QList<LI>{2, 17, 17, 0, 3, QString()};
    QTest::newRow("mid-line, whole line returned")
        << two << 10 << 0 << all << QList<LI>{1, 10, 7, 8, 3, QStringLiteral("beta.doc")};
    QTest::newRow("selection across lines: where it ends")
        << two << 2 << 7 << all << QList<LI>{1, 9, 7, 8, 3, QStringLiteral("beta.doc")};
    QTest::newRow("whole line with its break: the next line")
        << two << 0 << 7 << QList<int>{3, 8} << QList<LI>{1, QStringLiteral("beta.doc")};
    const QString longLine = QString(600, u'x') + QStringLiteral(".txt");
    QTest::newRow("several hundred characters") << longLine + "\r\n"
                                                << 300 << 0 << QList<int>{6, 8} << QList<LI>{604, longLine};
    QString many;
    for (int i = 0; i < 10000; ++i)
        many += QStringLiteral("line %1\r\n").arg(i, 5, 10, QChar(u'0'));
    // Each line is 12 characters: position 70000 is in line 5833, which starts at 69996.
    QTest::newRow("caret beyond 65536") << many << 70000 << 0 << QList<int>{3, 4, 5, 8}
                                        << QList<LI>{5833, 70000, 69996, QStringLiteral("line 05833")};
    QTest::newRow("codes 0, 9 and -1") << two << 0 << 0 << QList<int>{0, 9, -1}
                                       << QList<LI>{NotHappen, NotHappen, NotHappen};
}

void TestCaretActions::lineInfo()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QList<int>, codes);
    QFETCH(QList<Module1::LineInfo>, expected);
    auto f = open();
    view::RichTextBox &v = *f->RichTextBox1;
    v.setText(text);
    v.setSelStart(selStart);
    v.setSelLength(selLength);
    // The expected alternative decides which one is compared. std::get on the result throws if
    // GetLineInfo returned the other kind, which fails the row.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const Module1::LineInfo got = Module1::GetLineInfo(v, codes[i]);
        if (std::holds_alternative<QString>(expected[i]))
            QCOMPARE(std::get<QString>(got), std::get<QString>(expected[i]));
        else
            QCOMPARE(std::get<qint32>(got), std::get<qint32>(expected[i]));
    }
    // Asking changes nothing.
    QCOMPARE(v.selStart(), selStart);
    QCOMPARE(v.selLength(), selLength);
}

void TestCaretActions::lastVisibleRowOfAShortText()
{
    auto f = open();
    f->RichTextBox1->setText(QStringLiteral("a\r\nb\r\n"));
    // The view is far taller than three lines: the line count less one.
    QCOMPARE(std::get<qint32>(Module1::GetLineInfo(*f->RichTextBox1, 1)), 2);
    QString many;
    for (int i = 0; i < 500; ++i)
        many += QStringLiteral("x\r\n");
    f->RichTextBox1->setText(many);
    const qint32 rows = Module1::GetLastVisibleRow(*f->RichTextBox1);
    // The bounds are loose because the number of visible rows depends on the view's height and
    // font. The check only rules out all 500 rows fitting, and zero rows.
    QVERIFY2(rows > 5 && rows < 100, qPrintable(QString::number(rows)));
    // With 500 lines the view overflows, and code 2 is expected to give 0 here.
    QCOMPARE(std::get<qint32>(Module1::GetLineInfo(*f->RichTextBox1, 2)), 0);
}

void TestCaretActions::entryPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QString>("path");
    QTest::newRow("numbered") << "/x/docs"
                              << "12 - report.txt" << true << "/x/docs/report.txt";
    QTest::newRow("numbered from 007") << "/x"
                                       << "007 - a.txt" << true << "/x/a.txt";
    QTest::newRow("only the first hyphen-blank") << "/x"
                                                 << "3 - a - b.txt" << true << "/x/a - b.txt";
    QTest::newRow("unnumbered keeps it all") << "/x"
                                             << "x - y.txt" << false << "/x/x - y.txt";
    QTest::newRow("root folder: one separator") << "/"
                                                << "a.txt" << false << "/a.txt";
    QTest::newRow("hidden extension") << "/x/docs"
                                      << "report" << false << "/x/docs/report";
    QTest::newRow("empty line") << "/x/docs"
                                << "" << false << "/x/docs/";
    QTest::newRow("empty line, root") << "/"
                                      << "" << false << "/";
    QTest::newRow("empty line while numbered does not fail") << "/x"
                                                             << "" << true << "/x/";
    QTest::newRow("blanks kept") << "/x"
                                 << "  a b  " << false << "/x/  a b  ";
    QTest::newRow("numbering off, listing not rebuilt") << "/x"
                                                        << "3 - a.txt" << false << "/x/3 - a.txt";
    QTest::newRow("numbering on, listing not rebuilt") << "/x"
                                                       << "report.txt" << true << "/x/eport.txt";
}

void TestCaretActions::entryPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, line);
    QFETCH(bool, numbered);
    QFETCH(QString, path);
    // The rows in "/" form; the window shows a path with the system's own separators.
    QCOMPARE(listing::entryPathFor(testing::asShown(folder), line, numbered), testing::asShown(path));
}

void TestCaretActions::pulFileReadsTheWindow()
{
    auto f = open();
    // Check2[1] turns numbering on for the next build; Dravina then lists "N - name" lines. Offset
    // 20 falls in "2 - beta file.doc", because "1 - alpha.txt\r\n" is 15 characters.
    f->Check2[1]->setChecked(true);
    f->Dravina(); // "1 - alpha.txt", "2 - beta file.doc", ...
    f->RichTextBox1->setSelStart(20);
    f->PulFile();
    QCOMPARE(f->EntryPath, testing::asShown(dir_->filePath("beta file.doc")));
    // The box's state at the moment of the call counts, not the options of the build.
    f->Check2[1]->setChecked(false);
    f->PulFile();
    QCOMPARE(f->EntryPath, testing::asShown(dir_->filePath("2 - beta file.doc")));
}

void TestCaretActions::clipboardFormats()
{
    // The three paths are plain ASCII with a blank, valid UTF-8, and a lone Latin-1 byte that is
    // not UTF-8.
    const QList<QByteArray> paths{"/tmp/a b.txt", QString::fromUtf8("/tmp/caff\u00e8 \u00e0.txt").toUtf8(),
                                  "/tmp/caf\xe9.txt"};
    // True means the clipboard now holds the file list in the formats checked below.
    QVERIFY(Module2::CopyFilesToClipboard(paths));
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    QVERIFY(m);
    // Exactly these formats: the earlier text/plain is gone. On Windows also the word that
    // Explorer's paste is a copy (DROPEFFECT_COPY); Qt makes CF_HDROP of the URI list.
    QStringList formats{"text/uri-list", "x-special/gnome-copied-files"};
#ifdef Q_OS_WIN
    const QString dropEffect = QStringLiteral("Preferred DropEffect");
    formats << dropEffect;
    QCOMPARE(m->data(dropEffect), QByteArray("\x01\x00\x00\x00", 4));
#endif
    QCOMPARE(m->formats(), formats);
    // Bytes that are not UTF-8 stay as they are, percent-encoded: a file manager pastes that very file.
    QCOMPARE(m->data("text/uri-list"),
             QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/caff%C3%A8%20%C3%A0.txt\r\nfile:///tmp/caf%E9.txt\r\n"));
    // This format starts with the word "copy" and separates entries with a bare \n and no final
    // break, while the URI list ends every entry, the last included, with \r\n.
    QCOMPARE(m->data("x-special/gnome-copied-files"),
             QByteArray("copy\nfile:///tmp/a%20b.txt\nfile:///tmp/caff%C3%A8%20%C3%A0.txt\nfile:///tmp/caf%E9.txt"));
}

void TestCaretActions::fileActionsGoThroughTheDesktop()
{
    auto f = open();
    f->RichTextBox1->setSelStart(12); // on "beta file.doc"
    f->AprFil_Click();
    f->Adir_Click();
    f->CoFi_Click();
    // Opening the file and opening its folder give two URLs. Copying adds none, because it goes to
    // the clipboard.
    QCOMPARE(desktop_.opened,
             (QList<QUrl>{QUrl::fromLocalFile(dir_->filePath("beta file.doc")), QUrl::fromLocalFile(dir_->path())}));
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(m->data("x-special/gnome-copied-files"),
             "copy\n" + QUrl::fromLocalFile(dir_->filePath("beta file.doc")).toEncoded());
    // The caret did not move.
    QCOMPARE(f->RichTextBox1->selStart(), 12);
}

void TestCaretActions::launchWithNoProgramIsSaid_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("said");
    QTest::newRow("Apri il file") << "AprFil"
                                  << "Impossibile aprire il file!";
    QTest::newRow("Apri Directory con Explorer") << "Adir"
                                                 << "Impossibile aprire la cartella nel gestore dei file!";
    QTest::newRow("Apri testo in WordPad") << "awp"
                                           << "Impossibile aprire l'elenco in un editor di testo!";
    QTest::newRow("Vai al sito del programma") << "about"
                                               << "Impossibile aprire il sito del programma!";
    QTest::newRow("Cerca nel web") << "CerEv"
                                   << "Impossibile aprire la ricerca nel web!";
}

void TestCaretActions::launchWithNoProgramIsSaid()
{
    QFETCH(QString, command);
    QFETCH(QString, said);
    auto f = open();
    // Each command still makes exactly one attempt to open something and then reports one error.
    // The title is shared and the text names the command.
    desktop_.canOpen = false; // the system has no program for anything
    f->RichTextBox1->setSelStart(12); // on "beta file.doc"
    // The selection gives the web search command some text to search for.
    f->RichTextBox1->selectRange(12, 16);
    // Maps each data row's name to the action it triggers; at() throws for a name that is not
    // here, so rows and map must agree.
    const std::map<QString, std::function<void()>> commands{
        {"AprFil", [&] { f->AprFil_Click(); }}, {"Adir", [&] { f->Adir_Click(); }},   {"awp", [&] { f->awp_Click(); }},
        {"about", [&] { f->about_Click(); }},   {"CerEv", [&] { f->CerEv_Click(); }},
    };
    commands.at(command)();
    QCOMPARE(desktop_.opened.size(), 1);
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: il sistema non ha un programma per aprirlo"));
    QCOMPARE(desktop_.messages[0].text, said);
}

void TestCaretActions::renameDialogSizes()
{
    // The first argument scales the text box. 40 is used as in the later comment's 84 twips per
    // character: 40 × 84 = 3360.
    const RenameDialogSizes s = ::renameDialogSizes(40, 1305, 30, 19200);
    QCOMPARE(s.textWidth, 3360.0f);
    QCOMPARE(s.outerWidth, 4815.0f);
    QCOMPARE(s.buttonLeft, 3410.0f);
    // The dialog is centred: (19200 − 4815) / 2 is its left edge.
    QCOMPARE(s.left, (19200.0f - 4815.0f) / 2);
    // Zero characters give a zero-width box rather than a minimum.
    QCOMPARE(::renameDialogSizes(0, 1305, 30, 19200).textWidth, 0.0f);
}

void TestCaretActions::renameSucceedsAndCaretComesBack()
{
    auto f = open();
    f->RichTextBox1->setSelStart(13); // inside "beta file.doc"
    f->rinomina_Click();
    Form2 *dlg = f->loadedForm2();
    QVERIFY(dlg && dlg->isVisible());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Rinomina file"));
    // Tag keeps the original path, which the rename later uses as its source, while the text is
    // what the user edits.
    QCOMPARE(dlg->Text1->Tag, testing::asShown(dir_->filePath("beta file.doc")));
    QCOMPARE(dlg->Text1->text(), testing::asShown(dir_->filePath("beta file.doc")));
    // A tool window with no parent is not owned by the main window.
    QVERIFY(dlg->windowFlags() & Qt::Tool);
    QVERIFY(!dlg->parent());
    // The caret is saved when the dialog opens, so the rebuilt listing can put it back after the
    // rename.
    QCOMPARE(f->SavedSelStart, std::optional<qint32>(13));
    // The box follows the text: 84 twips a character, the button 20 twips to its right.
    QCOMPARE(qRound(inherited::widthTwips(dlg->Text1) / 15), qRound(84.0 * dlg->Text1->text().size() / 15));

    dlg->Text1->setText(testing::asShown(dir_->filePath("renamed.doc"))); // as the system writes paths
    dlg->Text1->setFocus();
    // The Enter key in the text box triggers the same rename as the button.
    QTest::keyClick(dlg->Text1, Qt::Key_Return); // Enter renames
    QVERIFY(QFile::exists(dir_->filePath("renamed.doc")));
    QVERIFY(!QFile::exists(dir_->filePath("beta file.doc")));
    // The listing is rebuilt in name order: "renamed.doc" now comes after "gamma.pdf".
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("alpha.txt\ngamma.pdf\nrenamed.doc\n"));
    QVERIFY(!dlg->isVisible());
    // Offset 13 is restored even though the file at that line changed, and the saved value is
    // cleared.
    QCOMPARE(f->RichTextBox1->selStart(), 13);
    QVERIFY(!f->SavedSelStart);
}

void TestCaretActions::renameFailures_data()
{
    // An empty target types an empty path, which must be refused rather than taken as the folder.
    QTest::addColumn<QString>("target"); // relative to the fixture; "" for an empty path
    QTest::addColumn<QString>("source"); // file whose line the caret is on
    QTest::addColumn<bool>("removeSource");
    QTest::addColumn<QString>("caption");
    QTest::newRow("target exists") << "gamma.pdf"
                                   << "alpha.txt" << false << "Rinomina file: File già esistente";
    QTest::newRow("empty name") << ""
                                << "alpha.txt" << false << "Rinomina file: Nome o numero di file non valido";
    QTest::newRow("old file gone") << "new.txt"
                                   << "alpha.txt" << true << "Rinomina file: Impossibile trovare il file";
    QTest::newRow("no such folder") << "nowhere/new.txt"
                                    << "alpha.txt" << false << "Rinomina file: Impossibile trovare il percorso";
}

void TestCaretActions::renameFailures()
{
    QFETCH(QString, target);
    QFETCH(QString, source);
    QFETCH(bool, removeSource);
    QFETCH(QString, caption);
    auto f = open();
    f->RichTextBox1->setSelStart(0);
    f->rinomina_Click();
    Form2 *dlg = f->loadedForm2();
    // Caret 0 is on the first line, so every row renames "alpha.txt".
    QCOMPARE(dlg->Text1->Tag, testing::asShown(dir_->filePath(source)));
    // Deleting the file after the dialog opened lets the rename meet a source that has gone.
    if (removeSource)
        QFile::remove(dir_->filePath(source));
    const QString typed = target.isEmpty() ? QString() : dir_->filePath(target);
    dlg->Text1->setText(typed);
    const QString listing = f->RichTextBox1->text().remove(u'\r');
    QTest::mouseClick(dlg->Command1, Qt::LeftButton);
    // Each failure shows only in the dialog's title; the dialog stays open with the typed path so
    // the user can correct it.
    QCOMPARE(dlg->windowTitle(), caption);
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->Text1->text(), typed);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), listing); // nothing rebuilt
    QCOMPARE(QFile::exists(dir_->filePath(source)), !removeSource);
    if (target == QLatin1String("gamma.pdf"))
        QCOMPARE(readAll(dir_->filePath("gamma.pdf")), QByteArray("x"));
    // Opening again resets the caption; a file that has gone is refused before the dialog.
    f->rinomina_Click();
    if (removeSource) {
        // When the source is gone, the refusal is a message from the main window and the dialog's
        // title is not checked.
        QCOMPARE(desktop_.messages.size(), 1);
        QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Impossibile trovare il file"));
        return;
    }
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Rinomina file"));
}

void TestCaretActions::renameMovesToAnotherFolder()
{
    auto f = open();
    f->rinomina_Click(); // caret at 0: alpha.txt
    f->loadedForm2()->Text1->setText(testing::asShown(dir_->filePath("moved/alpha.txt")));
    // A target in another folder moves the file there, and the rebuilt listing drops its line.
    f->loadedForm2()->Command1_Click();
    QVERIFY(QFile::exists(dir_->filePath("moved/alpha.txt")));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("beta file.doc\ngamma.pdf\n"));
}

void TestCaretActions::moveToAnotherFileSystemRunsInTheBackground_data()
{
    QTest::addColumn<QString>("end"); // how the held move ends: "finish", "Annulla", "close"
    QTest::newRow("finishes") << "finish";
    QTest::newRow("Annulla") << "Annulla";
    QTest::newRow("the window closes") << "close";
}

void TestCaretActions::moveToAnotherFileSystemRunsInTheBackground()
{
    QFETCH(QString, end);
    // The second file system holds the target, so the rename becomes a copy followed by a delete,
    // run in the background.
    DVF_SECOND_FILE_SYSTEM(other, dir_->path());
    const QTemporaryDir &shm = *other;
    const QByteArray content(20 << 20, 'x'); // more than two pieces of the copy
    {
        QFile big(dir_->filePath("big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.write(content) == content.size());
    }
    auto f = open();
    // The big file was created before open(), so it is already listed; its offset in the text puts
    // the caret on its line.
    f->RichTextBox1->setSelStart(qint32(f->RichTextBox1->text().indexOf(QStringLiteral("big.bin"))));
    f->rinomina_Click();
    Form2 *dlg = f->loadedForm2();
    QVERIFY(dlg && dlg->isVisible());
    const QString target = shm.filePath("big.bin");
    dlg->Text1->setText(target);

    // Held after its first piece, the move is half done for as long as the test looks.
    dlg->pauseNextMove = true;
    // With pauseNextMove set, the job stops after its first piece and waits, so the checks below
    // see a move half done.
    dlg->Command1_Click();
    QVERIFY(dlg->moving());
    // Both the path box and the button stay disabled for as long as the move runs, so a second
    // move cannot start.
    QVERIFY(!dlg->Text1->isEnabled() && !dlg->Command1->isEnabled());
    // After half a second the progress shows, in Italian, while the window goes on answering.
    QProgressDialog *progress = nullptr;
    // QTRY keeps the event loop running while it polls. The progress dialog appears on a timer,
    // and the 5 s limit leaves room for the half-second delay.
    QTRY_VERIFY_WITH_TIMEOUT((progress = findTopLevel<QProgressDialog>(QStringLiteral("Spostamento del file")))
                                 && progress->isVisible(),
                             5000);
    // 20 << 20 bytes is shown as "20,0 MB", with a decimal comma. The part done must be between
    // 1,0 and 99,9 MB, written with one decimal.
    const QRegularExpression label(QStringLiteral("^Spostamento di \"big.bin\": [1-9][0-9]?,[0-9] MB di 20,0 MB$"));
    QTRY_VERIFY2(label.match(progress->labelText()).hasMatch(), qPrintable(progress->labelText()));
    QCOMPARE(progress->windowTitle(), QStringLiteral("Spostamento del file"));
    QVERIFY(!QFile::exists(target)); // nothing under the new name until it is whole

    // The caret-line actions wait for it, and say so.
    f->AprFil_Click();
    QVERIFY(desktop_.opened.isEmpty());
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: spostamento in corso"));
    // Closing asks first; "no" keeps the window and the move.
    desktop_.answer = false;
    // close() returns false when the question is answered "no", and the move keeps running.
    QVERIFY(!f->close());
    QCOMPARE(desktop_.questions.size(), 1);
    QCOMPARE(desktop_.questions[0].text,
             QStringLiteral("È in corso lo spostamento di un file. Interromperlo e chiudere?"));
    QVERIFY(dlg->moving());

    if (end == u"finish") {
        // Resuming lets the held job copy the rest; 20 s covers copying 20 MB to another file
        // system.
        dlg->moveJob()->resume();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->moving(), 20000);
        QVERIFY(QFile::exists(target));
        QCOMPARE(QFileInfo(target).size(), content.size());
        QVERIFY(!QFile::exists(dir_->filePath("big.bin")));
        // Once the move ends, the listing is built again and the moved file's line is gone.
        QVERIFY(!f->RichTextBox1->text().contains(QStringLiteral("big.bin"))); // listed anew
        QVERIFY(!dlg->isVisible());
        return;
    }
    if (end == u"Annulla") {
        // The progress dialog's only push button is its cancel button, checked by its text.
        QPushButton *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Annulla"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dlg->moving(), 20000);
        // After cancelling, the dialog is usable again and its title returns to the plain one.
        QVERIFY(dlg->Text1->isEnabled());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Rinomina file"));
    } else {
        // The window closes at once; the move cleans up on its own thread.
        desktop_.answer = true;
        QVERIFY(f->close());
        // The move counts as stopped as soon as close() returns; the cleanup itself may still be
        // running.
        QVERIFY(!dlg->moving());
    }
    // Stopped: the source as it was, nothing left on the other file system.
    QCOMPARE(QFileInfo(dir_->filePath("big.bin")).size(), content.size());
    // The check is polled because cleanup runs on the job's thread. Hidden and system entries are
    // included so that no partial file is missed.
    QTRY_COMPARE(QDir(shm.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{});
}

void TestCaretActions::renameDialogLifecycle()
{
    auto f = open();
    // The first build of the listing loads the dialog without showing it.
    QVERIFY(f->loadedForm2()); // loaded, hidden, by the first build
    QVERIFY(!f->loadedForm2()->isVisible());
    QVERIFY(!f->windowIcon().isNull());
    // Equal cache keys mean the dialog shows the same icon data as the main window.
    QCOMPARE(f->loadedForm2()->windowIcon().cacheKey(), f->windowIcon().cacheKey());
    f->rinomina_Click();
    f->loadedForm2()->close(); // the close box unloads it
    // Unloading may happen after close() returns, so the check is polled.
    QTRY_VERIFY(!f->loadedForm2());
    // An abandoned dialog still hands its caret to the next build.
    QCOMPARE(f->SavedSelStart, std::optional<qint32>(0));
    f->RichTextBox1->setSelStart(5);
    // The next build restores the saved caret, 0, and not the 5 set just before.
    f->Command1_Click();
    QVERIFY(f->loadedForm2()); // the build loads it again, hidden
    QCOMPARE(f->RichTextBox1->selStart(), 0);
}

void TestCaretActions::contextMenuFollowsHiddenExtensions()
{
    auto f = open();
    QWidget *vp = f->RichTextBox1->viewport();
    f->RichTextBox1->setSelStart(3);
    // A right click shows the menu at the mouse but does not move the caret to the click.
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(40, 40));
    QVERIFY(f->testo->isVisible());
    QVERIFY(f->AprFil->isVisible() && f->rinomina->isVisible() && f->CoFi->isVisible());
    // The menu is hidden by hand so that the checks below see it open again.
    f->testo->hide();
    QCOMPARE(f->RichTextBox1->selStart(), 3); // the caret stays

    f->Check2[0]->setChecked(true);
    f->Command1_Click();
    QVERIFY(f->ExtHidden);
    // The menu's entries are updated on a left press as well, not only when it opens, so they are
    // already hidden here.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(5, 5)); // a left press sets them too
    QVERIFY(!f->testo->isVisible());
    QVERIFY(!f->AprFil->isVisible() && !f->rinomina->isVisible());
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(40, 40));
    QVERIFY(f->testo->isVisible());
    QVERIFY(f->CoFi->isVisible() && f->Stutto->isVisible() && f->CerEv->isVisible());
    f->testo->hide();
}

void TestCaretActions::hiddenExtensionLineCopiesItsOwnFile()
{
    auto f = open();
    f->Check2[0]->setChecked(true);
    f->Command1_Click();
    // With extensions hidden, the first line reads "alpha" and still stands for "alpha.txt".
    f->RichTextBox1->setSelStart(0); // "alpha"
    f->CoFi_Click();
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("x-special/gnome-copied-files"),
             "copy\n" + QUrl::fromLocalFile(dir_->filePath("alpha.txt")).toEncoded());
    // A file named "alpha" as well: the line no longer tells the two apart.
    testing::makeFiles(dir_->path(), {"alpha"});
    // The listing is built again so that both files are listed as "alpha".
    f->Command1_Click();
    f->RichTextBox1->setSelStart(0);
    // The clipboard is emptied first, so the check below cannot be satisfied by the earlier copy.
    QGuiApplication::clipboard()->clear();
    f->CoFi_Click();
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: nome non univoco"));
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!m || !m->hasFormat("x-special/gnome-copied-files"));
}

void TestCaretActions::contextMenuFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers{} << true;
    // How Windows reports Shift+F10 and the Menu key: a context menu request from the keyboard.
    QTest::newRow("the system's keyboard context menu") << 0 << Qt::KeyboardModifiers{} << true;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    // Only Shift+F10 opens the menu: F10 alone or with Ctrl added does not.
    QTest::newRow("F10 alone") << int(Qt::Key_F10) << Qt::KeyboardModifiers{} << false;
    QTest::newRow("Ctrl+Shift+F10") << int(Qt::Key_F10) << (Qt::ShiftModifier | Qt::ControlModifier) << false;
}

void TestCaretActions::contextMenuFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, opens);
    auto f = open();
    f->Check2[0]->setChecked(true);
    // Building with hidden extensions means the open and rename entries must be left out of a menu
    // opened from the keyboard too.
    f->Command1_Click(); // extensions hidden: open and rename are left out
    f->RichTextBox1->setFocus();
    f->RichTextBox1->setSelStart(12); // second line
    if (key == 0) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, f->RichTextBox1->caretPoint(),
                                  f->RichTextBox1->mapToGlobal(f->RichTextBox1->caretPoint()));
        QApplication::sendEvent(f->RichTextBox1, &request);
    } else {
        QTest::keyClick(f->RichTextBox1, Qt::Key(key), mods);
    }
    QCOMPARE(f->testo->isVisible(), opens);
    // Opening the menu from the keyboard keeps the caret where it was.
    QCOMPARE(f->RichTextBox1->selStart(), 12);
    if (!opens)
        return;
    QVERIFY(!f->AprFil->isVisible() && !f->rinomina->isVisible() && f->CoFi->isVisible());
    // At the caret: the menu's corner is at the caret line, inside the view.
    const QPoint caret = f->RichTextBox1->mapToGlobal(f->RichTextBox1->caretPoint());
    // The menu's top-left corner is the caret point mapped to screen coordinates.
    QCOMPARE(f->testo->pos(), caret);
    QVERIFY(f->RichTextBox1->rect().contains(f->RichTextBox1->caretPoint()));
    f->testo->hide();
}

void TestCaretActions::doubleClickAndF1()
{
    auto f = open();
    QWidget *vp = f->RichTextBox1->viewport();
    // The point (10, 5) is on the first line, so the double click opens "alpha.txt".
    QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(10, 5));
    QCOMPARE(desktop_.opened, QList<QUrl>{QUrl::fromLocalFile(dir_->filePath("alpha.txt"))});

    f->RichTextBox1->setSelStart(0);
    f->RichTextBox1->setSelLength(5);
    // F1 searches the web for the selection, with or without Shift or Ctrl. The three presses add
    // three URLs to the one from the double click, which makes four.
    for (auto mods : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers(Qt::ShiftModifier),
                      Qt::KeyboardModifiers(Qt::ControlModifier)})
        QTest::keyClick(f->RichTextBox1, Qt::Key_F1, mods);
    QCOMPARE(desktop_.opened.size(), 4);
    QCOMPARE(desktop_.opened.last().toString(), file_actions::siteAddress() + QStringLiteral("/ricerca/?q=alpha"));

    // With extensions hidden a double click opens nothing.
    f->Check2[0]->setChecked(true);
    f->Command1_Click();
    QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(10, 5));
    // With hidden extensions the double click adds nothing; the count stays at four.
    QCOMPARE(desktop_.opened.size(), 4);
}

void TestCaretActions::ctrlCCopiesTheFileOnlyWithoutSelection()
{
    auto f = open();
    QClipboard *cb = QGuiApplication::clipboard();
    f->RichTextBox1->setSelStart(0);
    f->RichTextBox1->setSelLength(5);
    // With a selection, Ctrl+C copies the selected text and nothing else.
    QTest::keyClick(f->RichTextBox1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(cb->text(), QStringLiteral("alpha"));
    QVERIFY(!cb->mimeData()->hasFormat("x-special/gnome-copied-files"));

    // With no selection, Ctrl+C copies the file on the caret line instead, and leaves the caret in
    // place.
    f->RichTextBox1->setSelStart(12);
    QTest::keyClick(f->RichTextBox1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(cb->mimeData()->data("x-special/gnome-copied-files"),
             "copy\n" + QUrl::fromLocalFile(dir_->filePath("beta file.doc")).toEncoded());
    QCOMPARE(f->RichTextBox1->selStart(), 12);
}

void TestCaretActions::editingEntriesSendKeys()
{
    auto f = open();
    QClipboard *cb = QGuiApplication::clipboard();
    // "Copia testo" with nothing selected copies the file, as a typed Ctrl+C does.
    f->RichTextBox1->setSelStart(1);
    // The menu actions act by sending keys to the view, which arrive later, so each result is
    // polled with QTRY.
    f->Copia->trigger();
    QTRY_VERIFY(cb->mimeData()->hasFormat("x-special/gnome-copied-files"));
    QCOMPARE(cb->mimeData()->data("x-special/gnome-copied-files"),
             "copy\n" + QUrl::fromLocalFile(dir_->filePath("alpha.txt")).toEncoded());

    f->Stutto->trigger();
    QTRY_COMPARE(f->RichTextBox1->selLength(), f->RichTextBox1->text().size());
    f->Copia->trigger();
    // The copied text carries bare \n breaks, not the \r\n of the view's text.
    QTRY_COMPARE(cb->text(), QStringLiteral("alpha.txt\nbeta file.doc\ngamma.pdf\n"));

    cb->setText(QStringLiteral("pasted"));
    f->RichTextBox1->setSelStart(0);
    // The paste goes in at the caret, ahead of the first line.
    f->Incolla->trigger();
    QTRY_VERIFY(f->RichTextBox1->text().remove(u'\r').startsWith(QStringLiteral("pastedalpha.txt")));
}

void TestCaretActions::webAddresses_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("query");
    // Blanks become "+" and "&" becomes %26, so the query is not split.
    QTest::newRow("blank and ampersand") << "a b&c"
                                         << "a+b%26c";
    // A literal "+" and "%" are encoded, so they are not read back as a blank or an escape.
    QTest::newRow("plus and percent encoded") << "a+b 5%"
                                              << "a%2Bb+5%25";
    // An empty selection yields the address with an empty query rather than no address.
    QTest::newRow("nothing selected") << ""
                                      << "";
    // Non-ASCII characters are encoded as percent-escaped UTF-8 bytes.
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("perch\u00e9") << QStringLiteral("perch%C3%A9");
}

void TestCaretActions::webAddresses()
{
    QFETCH(QString, selected);
    QFETCH(QString, query);
    QCOMPARE(file_actions::searchAddress(selected),
             file_actions::siteAddress() + QStringLiteral("/ricerca/?q=") + query);
    QCOMPARE(file_actions::programPageAddress(),
             file_actions::siteAddress() + QStringLiteral("/ftp/?prog=dravinafiles&ver=1.0.1"));

    auto f = open();
    // The view holds only the selected text, so the search uses exactly that selection.
    f->RichTextBox1->setText(selected + QStringLiteral("\r\n"));
    f->RichTextBox1->setSelStart(0);
    f->RichTextBox1->setSelLength(selected.size());
    f->CerEv_Click();
    f->about_Click();
    QCOMPARE(desktop_.opened.size(), 2);
    // The address reaches the desktop exactly as built.
    QCOMPARE(desktop_.opened[0], QUrl(file_actions::searchAddress(selected), QUrl::TolerantMode));
    QVERIFY(desktop_.opened[0].toEncoded().endsWith(QStringLiteral("?q=").toLatin1() + query.toLatin1()));
    QCOMPARE(desktop_.opened[1].toString(), file_actions::programPageAddress());
}

void TestCaretActions::wordPadFile()
{
    auto f = open();
    f->awp_Click();
    // The entry stays disabled until Timer1 fires, which blocks repeated clicks in the meantime.
    QVERIFY(!f->awp->isEnabled());
    QVERIFY(f->Timer1->isActive());
    QCOMPARE(f->Timer1->interval(), 2000);
    QCOMPARE(desktop_.opened, QList<QUrl>{QUrl::fromLocalFile(f->TempFilePath)});
    // The view's text is written with one more "\r\n" added after it.
    QCOMPARE(readAll(f->TempFilePath), QByteArray("alpha.txt\r\nbeta file.doc\r\ngamma.pdf\r\n\r\n"));
    QVERIFY(privateToItsOwner(f->TempFilePath, false));
    // Calling the handler directly stands for the single tick: the entry comes back and the timer
    // stops.
    f->Timer1_Timer(); // the one tick
    QVERIFY(f->awp->isEnabled());
    QVERIFY(!f->Timer1->isActive());

    // A second use replaces the content; non-ASCII text is UTF-8.
    f->RichTextBox1->setText(QString::fromUtf8("citt\u00e0"));
    // The same TempFilePath is written again, and its content is replaced, not appended to.
    f->awp_Click();
    QCOMPARE(readAll(f->TempFilePath), QByteArray("citt\xc3\xa0\r\n"));
    // This time the real 2 s timer runs, within the 4 s limit.
    QTRY_VERIFY_WITH_TIMEOUT(f->awp->isEnabled(), 4000); // the real timer gives it back

    // Shut-down removes the file.
    f->close();
    // The skip covers an environment where the file's access list reads as read-only, so the file
    // cannot be removed.
    if (testing::underWine())
        QSKIP("Wine turns the file's access list (owner rights) into POSIX mode 0000, which it reports as read-only, "
              "and a read-only file is not removed");
    QVERIFY(!QFile::exists(f->TempFilePath));
}

void TestCaretActions::twoWindowsKeepTheirOwnListing()
{
    auto first = open();
    auto second = open();
    // Each window gets its own temporary file, in its own folder that is private to the owner.
    QVERIFY(first->TempFilePath != second->TempFilePath);
    const QString folder = QFileInfo(first->TempFilePath).absolutePath();
    QVERIFY(folder.startsWith(testing::privateFoldersPlace() + u'/'));
    QVERIFY(privateToItsOwner(folder, true));
    first->awp_Click();
    second->RichTextBox1->setText(QStringLiteral("other\r\n"));
    second->awp_Click();
    // The second window neither overwrote nor, closing, removed the listing the first handed on.
    QCOMPARE(readAll(first->TempFilePath), QByteArray("alpha.txt\r\nbeta file.doc\r\ngamma.pdf\r\n\r\n"));
    second->close();
    // Destroying the second window must not touch the first window's file or folder.
    second.reset();
    QCOMPARE(readAll(first->TempFilePath), QByteArray("alpha.txt\r\nbeta file.doc\r\ngamma.pdf\r\n\r\n"));
    first->close();
    // The folder goes only when its window is destroyed, after close().
    first.reset();
    QVERIFY(!QFileInfo::exists(folder)); // the window's folder goes with it
}

void TestCaretActions::wordPadWriteFailureKeepsEntryDisabled()
{
    auto f = open();
    // A path in a folder that does not exist makes the write fail.
    f->TempFilePath = dir_->filePath("no/such/folder/dvftmp.txt");
    // The call is made through inherited::guarded, and the test then checks what the failure
    // leaves behind.
    inherited::guarded("awp_Click", [&] { f->awp_Click(); });
    // After a failed write the entry stays disabled and the timer never starts, so it is not
    // re-enabled, and nothing is opened.
    QVERIFY(!f->awp->isEnabled());
    QVERIFY(!f->Timer1->isActive());
    QVERIFY(desktop_.opened.isEmpty());
}

DVF_TEST_CLASS(TestCaretActions);
#include "tst_window_caret_actions.moc"
