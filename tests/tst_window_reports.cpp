// The "Elenco" menu's reports in the real window: the totals per extension and their copy, the
// listing saved as text, the CSV export beside --csv, a saved listing compared with the folder
// now, files that are not a listing, and "Annulla" while a report waits.
#include "fs/tree_walk.h"
#include "main_window/form1.h"
#include "reports/comparison_window.h"
#include "reports/summary_window.h"
#include "view/rich_text_box.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <atomic>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Turns a '/'-separated relative path into the form the window's CSV rows and comparison lists are
// expected to hold, by replacing each '/' with fs::ShownSeparator. The parameter is taken by
// value, so the caller's string stays as it was.
QString shownRelative(QString path)
{
    return path.replace(u'/', QChar(fs::ShownSeparator));
}

// Applies shownRelative to each path and keeps their order, so the list can be compared directly
// with a comparison window's lines.
QStringList shownAll(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << shownRelative(p);
    return out;
}

// Writes `bytes` into dir/name, making its folders.
void writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    // The name may hold sub-folders, as in "v1.2/note". The text before the last '/' is always at
    // least `dir`, because a '/' is always inserted after it.
    const QString path = dir + u'/' + name;
    // mkpath creates every missing folder on the way to the file, such as "tree/v1.2", before the
    // file is opened.
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    // A short write counts as a failure just like a failed open. qFatal stops the whole run, since
    // every later check would rest on a fixture that was never written.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened reads as "<unreadable>" rather than as an empty array. A missing
// file then fails against every expected content, including an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Only a visible top-level window of type W counts, and the first one found is returned. When
// there is none the result is nullptr, which the callers check with QVERIFY.
template <typename W>
W *shownOf()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// Deletes every top-level W, hidden or shown. A window left by one test can then never be what
// shownOf finds in the next test.
template <typename W>
void closeAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w))
            delete found;
}

// qWaitFor keeps processing events while it polls, so the job's end can reach the window. The
// result is false if the report is still running after 20 seconds.
bool reportEnded(const Form1 &f)
{
    return QTest::qWaitFor([&] { return !f.isReporting(); }, 20000);
}

// The line end that saved listings are expected to use: "\r\n" on Windows, "\n" elsewhere. The
// view's own "\r\n" lines are rewritten to this.
QString lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// The table's cells as it shows them, row by row, tab-separated.
QStringList cellsOf(const QTableView *table)
{
    // Each cell is read through the model's display data, so an empty cell still gives its tab.
    // For example, the last summary row reads "Non letti\t0\t\t".
    QStringList rows;
    const QAbstractItemModel *m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(u'\t');
    }
    return rows;
}

// `trees` becomes includeSubfolders, and waits.atOnceMs is set to 5000. The file dialog is left
// for services() to add.
Form1::Services answeredAtOnce(bool trees)
{
    Form1::Services s;
    s.waits.atOnceMs = 5000;
    s.includeSubfolders = trees;
    return s;
}

} // namespace

// Each test and data row opens its own Form1 through WindowFixture. The file dialog is replaced by
// a lambda, so the test decides each answer in advance.
class TestWindowReports : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void summaryRows_data();
    void summaryRows();
    void summaryCopiedAsColumns();
    void summarySortsByAnyColumn();
    void summaryCountsFilesNotRead();
    void savedTextByteForByte();
    void saveOntoAnExistingFileThatFails();
    void csvAsTheCommandLineWritesIt_data();
    void csvAsTheCommandLineWritesIt();
    void cancelledExportLeavesTheOldFile();
    void comparison_data();
    void comparison();
    void comparisonOpensANewFile();
    void notAListingIsRefused_data();
    void notAListingIsRefused();

private:
    // The window over a fixture of files of known sizes, in the folder "tree".
    std::unique_ptr<Form1> openOnSizes(bool trees);
    // Runs the menu entry with the dialogs answering `path`, and waits for its job to end.
    void runWithFile(Form1 &f, QAction *entry, const QString &path);
    QString chosen_; // what the injected file dialog answers
    QStringList asked_; // the titles it was asked with
    Form1::Services services(bool trees);
};

// Runs before every test function and every data row. It clears the answer and the titles, so a
// check such as asked_ == {"Salva l'elenco"} sees only the dialogs of the current row.
void TestWindowReports::init()
{
    chosen_.clear();
    asked_.clear();
}

// Report windows are deleted before the folder is left, so none of them outlives the fixture it
// showed.
void TestWindowReports::cleanup()
{
    closeAll<reports::SummaryWindow>();
    closeAll<reports::ComparisonWindow>();
    leaveFolder();
}

// The injected dialog ignores every argument except the title. It returns chosen_ as that member
// stands at the moment of the call, not when services() ran, so a test can change the answer
// between menu entries. An empty chosen_ stands for a dialog that was cancelled.
Form1::Services TestWindowReports::services(bool trees)
{
    Form1::Services s = answeredAtOnce(trees);
    s.fileDialog = [this](QWidget *, bool, const QString &title, const QString &, const QString &) {
        asked_ << title;
        return chosen_;
    };
    return s;
}

// The sizes are chosen to give round totals. The top folder holds 100 + 300 + 2048 = 2448 bytes,
// and the sub-folder adds 7 + 50, giving 2505 when sub-folders are included.
std::unique_ptr<Form1> TestWindowReports::openOnSizes(bool trees)
{
    makeFolder({"tree/"}, QStringLiteral("tree"));
    const QString top = dir_->filePath(QStringLiteral("tree"));
    writeFile(top, QStringLiteral("a.txt"), QByteArray(100, 'a'));
    writeFile(top, QStringLiteral("B.TXT"), QByteArray(300, 'b'));
    writeFile(top, QStringLiteral("LEGGIMI"), QByteArray(2048, 'l'));
    writeFile(top, QStringLiteral("v1.2/note"), QByteArray(7, 'n')); // a folder's dot is no extension
    writeFile(top, QStringLiteral("v1.2/c.txt"), QByteArray(50, 'c'));
    return open(services(trees));
}

// chosen_ must be set before the trigger, because the entry asks the dialog as soon as it runs.
void TestWindowReports::runWithFile(Form1 &f, QAction *entry, const QString &path)
{
    chosen_ = path;
    entry->trigger();
    QVERIFY(reportEnded(f));
}

// Worked shares: 2048 / 2448 = 83,66 %, shown as 83,7, and 2448 / 1024 = 2,39, shown as "2,4 KB".
// Thousands take a dot, and sizes under 1000 carry no KB suffix.
void TestWindowReports::summaryRows_data()
{
    QTest::addColumn<bool>("trees");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<QStringList>("rows");
    // Estensione, File, Byte, % dei byte; then the total and the files not read.
    QTest::newRow("one folder") << false << false
                                << QStringList{"(senza estensione)\t1\t2.048 (2,0 KB)\t83,7", ".TXT\t1\t300\t12,3",
                                               ".txt\t1\t100\t4,1", "Totale\t3\t2.448 (2,4 KB)\t100,0",
                                               "Non letti\t0\t\t"};
    // Folding case merges ".TXT" and ".txt" into a single ".txt" row: 1 + 1 files and 300 + 100 =
    // 400 bytes, which is 400 / 2448 = 16,3 %.
    QTest::newRow("extension case folded")
        << false << true
        << QStringList{"(senza estensione)\t1\t2.048 (2,0 KB)\t83,7", ".txt\t2\t400\t16,3",
                       "Totale\t3\t2.448 (2,4 KB)\t100,0", "Non letti\t0\t\t"};
    // With sub-folders, LEGGIMI and v1.2/note give 2048 + 7 = 2055 bytes with no extension, which
    // is 2055 / 2505 = 82,0 %. The .txt files give 100 + 300 + 50 = 450 bytes.
    QTest::newRow("with sub-folders") << true << true
                                      << QStringList{"(senza estensione)\t2\t2.055 (2,0 KB)\t82,0",
                                                     ".txt\t3\t450\t18,0", "Totale\t5\t2.505 (2,4 KB)\t100,0",
                                                     "Non letti\t0\t\t"};
}

void TestWindowReports::summaryRows()
{
    QFETCH(bool, trees);
    QFETCH(bool, fold);
    QFETCH(QStringList, rows);
    auto f = openOnSizes(trees);
    // The folded row ticks Check2[3] and clicks Command1 before the summary is asked for. Its
    // expected rows hold a single merged ".txt".
    if (fold) {
        f->Check2[3]->setChecked(true);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
    }
    f->Riepilogo->trigger();
    QVERIFY(reportEnded(*f));
    auto *window = shownOf<reports::SummaryWindow>();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Riepilogo per estensione"));
    QCOMPARE(cellsOf(window->table()), rows);
    // No message box may appear on the way.
    QVERIFY(desktop_.messages.isEmpty());
}

// The copy must hold plain whole numbers (2048, not "2.048 (2,0 KB)"), a header row, and "\n"
// after every row.
void TestWindowReports::summaryCopiedAsColumns()
{
    auto f = openOnSizes(false);
    f->Riepilogo->trigger();
    QVERIFY(reportEnded(*f));
    auto *window = shownOf<reports::SummaryWindow>();
    QVERIFY(window);
    auto *copy = window->findChild<QPushButton *>(QStringLiteral("RiepilogoCopia"));
    QVERIFY(copy);
    // Emptying the clipboard first means that text left by an earlier test can never pass the
    // comparison.
    QApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    // Tabs between columns, whole numbers plain and shares with a decimal comma, as a spreadsheet
    // in an Italian locale pastes them.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Estensione\tFile\tByte\t% dei byte\n"
                            "(senza estensione)\t1\t2048\t83,7\n"
                            ".TXT\t1\t300\t12,3\n"
                            ".txt\t1\t100\t4,1\n"
                            "Totale\t3\t2448\t100,0\n"
                            "Non letti\t0\t\t\n"));
#ifdef Q_OS_UNIX
    // --riepilogo writes the same rows (the built program is run where it was built: on Linux).
    QProcess p;
    // The built program is run on the current folder. Its standard output must match the clipboard
    // byte for byte, header included.
    p.start(QStringLiteral(DRAVINA_FILES_BINARY), {QStringLiteral("--riepilogo"), QDir::currentPath()});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QApplication::clipboard()->text());
#endif
}

// Sorting may reorder only the extension rows. "Totale" and "Non letti" must stay at the bottom in
// both directions of every column.
void TestWindowReports::summarySortsByAnyColumn()
{
    auto f = openOnSizes(false);
    f->Riepilogo->trigger();
    QVERIFY(reportEnded(*f));
    auto *window = shownOf<reports::SummaryWindow>();
    QVERIFY(window);
    auto firstColumn = [&] {
        QStringList out;
        for (const QString &row : cellsOf(window->table()))
            out << row.section(u'\t', 0, 0);
        return out;
    };
    window->table()->sortByColumn(0, Qt::AscendingOrder);
    // The total and the files not read stay last, whatever the order.
    QCOMPARE(firstColumn(), (QStringList{"(senza estensione)", ".TXT", ".txt", "Totale", "Non letti"}));
    // The Byte column sorts by value. Sorting its text instead ("100" < "2.048 (2,0 KB)" < "300")
    // would place "(senza estensione)" second, not last.
    window->table()->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(firstColumn(), (QStringList{".txt", ".TXT", "(senza estensione)", "Totale", "Non letti"}));
    // What is copied follows what is shown.
    QVERIFY(window->text().contains(QStringLiteral("\n.txt\t1\t100\t4,1\n.TXT\t1\t300\t12,3\n")));
}

// Each of the three files has a readable name, but one of them reports no facts. That file must be
// counted under "Non letti" and left out of the total and of the shares.
void TestWindowReports::summaryCountsFilesNotRead()
{
    makeFolder({"tree/a.txt", "tree/b.txt", "tree/c.md"}, QStringLiteral("tree"));
    Form1::Services s = services(false);
    // The facts of "b.txt" cannot be read, as in a folder that may be listed but not searched.
    s.reportWalk = [](const fs::Path &folder, fs::WalkControl &control) {
        fs::FolderContents c = fs::walkTree(folder, control);
        // The facts are copied into a new vector before one entry is blanked, so the walk's own
        // vector is never written to.
        auto facts = std::make_shared<std::vector<fs::ListedFacts>>(*c.facts);
        (*facts)[1] = fs::ListedFacts();
        c.facts = facts;
        return c;
    };
    auto f = open(s);
    f->Riepilogo->trigger();
    QVERIFY(reportEnded(*f));
    auto *window = shownOf<reports::SummaryWindow>();
    QVERIFY(window);
    // With one file unread, the two files that remain split 1 + 1 bytes at 50,0 % each. "Totale"
    // counts 2 files and 2 bytes, not 3 files.
    QCOMPARE(cellsOf(window->table()),
             (QStringList{".md\t1\t1\t50,0", ".txt\t1\t1\t50,0", "Totale\t2\t2\t100,0", "Non letti\t1\t\t"}));
}

// The saved file must be the view's text exactly as it is shown, edits included. Each "\r\n"
// becomes lineEnd(), and "é" is written as UTF-8.
void TestWindowReports::savedTextByteForByte()
{
    makeFolder({"tree/a.txt", "tree/b.txt"}, QStringLiteral("tree"));
    auto f = open(services(false));
    // What the view holds, edits included: a line typed by the user and a name in Italian.
    f->RichTextBox1->setText(QStringLiteral("a.txt\r\nb.txt\r\nperché.txt\r\n"));
    const QString target = dir_->filePath(QStringLiteral("salvato.txt"));
    // Because a file with the same name already exists, the comparison also proves that it is
    // replaced as a whole, with no old bytes left at its end.
    writeFile(dir_->path(), QStringLiteral("salvato.txt"), "vecchio");
    runWithFile(*f, f->SalvaElenco, target);
    QCOMPARE(asked_, QStringList{QStringLiteral("Salva l'elenco")});
    const QString e = lineEnd();
    const QByteArray expected = (QStringLiteral("a.txt") + e + "b.txt" + e + QStringLiteral("perché.txt") + e).toUtf8();
    QCOMPARE(readAll(target), expected);
    QVERIFY(desktop_.messages.isEmpty());

    // No file chosen: nothing written, nothing said.
    f->RichTextBox1->setText(QStringLiteral("altro\r\n"));
    // An empty answer stands for a cancelled dialog. The earlier file must stay unchanged, and no
    // message may appear.
    runWithFile(*f, f->SalvaElenco, QString());
    QCOMPARE(readAll(target), expected);
    QVERIFY(desktop_.messages.isEmpty());
}

// Only a POSIX file size limit can make a write fail for any user. The old file must survive the
// failed write.
void TestWindowReports::saveOntoAnExistingFileThatFails()
{
#ifdef Q_OS_UNIX
    makeFolder({"tree/a.txt"}, QStringLiteral("tree"));
    auto f = open(services(false));
    f->RichTextBox1->setText(QString(4000, u'x') + QStringLiteral("\r\n"));
    const QString target = dir_->filePath(QStringLiteral("salvato.txt"));
    writeFile(dir_->path(), QStringLiteral("salvato.txt"), "vecchio");
    // A disk that takes no more than 1000 bytes of any file: even root's writes fail.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered; the hard limit stays as it was. This lets the process raise
    // the soft limit back afterwards.
    rlimit small = old;
    small.rlim_cur = 1000;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The view holds over 4000 bytes against a limit of 1000, so writing the new contents cannot
    // complete.
    runWithFile(*f, f->SalvaElenco, target);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    QCOMPARE(readAll(target), QByteArray("vecchio"));
    // Exactly one file may remain in the folder, so no partly written copy is left beside the old
    // one.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{QStringLiteral("salvato.txt")});
    // One message is expected. It names the file and says that the file was not touched
    // ("toccato").
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: file non scritto"));
    QVERIFY2(desktop_.messages[0].text.contains(target)
                 && desktop_.messages[0].text.contains(QStringLiteral("toccato")),
             qPrintable(desktop_.messages[0].text));
#else
    QSKIP("a file size limit is POSIX's");
#endif
}

// An empty `pick` means no extension is chosen in List1, so every extension is exported.
void TestWindowReports::csvAsTheCommandLineWritesIt_data()
{
    QTest::addColumn<bool>("trees");
    QTest::addColumn<QString>("pick");
    QTest::newRow("one folder") << false << QString();
    QTest::newRow("tree") << true << QString();
    QTest::newRow("tree, one extension") << true << QStringLiteral(".txt");
}

// The CSV the window exports must equal, byte for byte, what the program writes for the same
// options on the command line.
void TestWindowReports::csvAsTheCommandLineWritesIt()
{
    QFETCH(bool, trees);
    QFETCH(QString, pick);
    auto f = openOnSizes(trees);
#ifdef Q_OS_WIN
    // The name holds a ';', which forces the field into quotes. Outside Windows it also holds '"',
    // which must be doubled inside those quotes.
    const QString odd = QStringLiteral("punto;e 'virgola'.txt"); // no quote in a Windows name
    const QByteArray oddField = "\"punto;e 'virgola'.txt\"";
#else
    const QString odd = QStringLiteral("punto;e \"virgola\".txt");
    const QByteArray oddField = "\"punto;e \"\"virgola\"\".txt\"";
#endif
    // The extra file is written before Command1 is clicked, so the relisted folder includes it.
    writeFile(QDir::currentPath(), odd, "pv");
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    // These arguments mirror the choices made in the window: --sottocartelle when sub-folders are
    // on, and --estensione with the extension clicked in List1.
    QStringList args{QStringLiteral("--csv")};
    if (trees)
        args << QStringLiteral("--sottocartelle");
    if (!pick.isEmpty()) {
        // The row of the wanted extension in List1. The lambda returns -1 when no row shows it,
        // which the QVERIFY below reports.
        const int row = [&] {
            for (int i = 0; i < f->List1->count(); ++i)
                if (f->List1->item(i)->text() == pick)
                    return i;
            return -1;
        }();
        QVERIFY(row >= 0);
        QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {},
                          f->List1->visualItemRect(f->List1->item(row)).center());
        args << QStringLiteral("--estensione") << pick;
    }
    const QString target = dir_->filePath(QStringLiteral("elenco.csv"));
    runWithFile(*f, f->EsportaCsv, target);
    QCOMPARE(asked_, QStringList{QStringLiteral("Esporta in CSV")});
    const QByteArray exported = readAll(target);
    // The export must start with a UTF-8 byte order mark and then the header row, ended by "\r\n"
    // on every platform.
    QVERIFY(exported.startsWith("\xEF\xBB\xBFPercorso;Nome;Estensione;Byte;Modificato;Attributi\r\n"));
    QVERIFY2(exported.contains(oddField), exported.constData());
    // A row holds path;name;extension without its dot;bytes;, and the path uses the shown
    // separator. The v1.2 row may appear only with sub-folders, and LEGGIMI, whose extension field
    // is empty, only when no extension is picked.
    QCOMPARE(exported.contains(shownRelative(QStringLiteral("v1.2/c.txt;c.txt;txt;50;")).toUtf8()), trees);
    QCOMPARE(exported.contains("LEGGIMI;LEGGIMI;;2048;"), pick.isEmpty());

#ifdef Q_OS_UNIX
    QProcess p;
    p.start(QStringLiteral(DRAVINA_FILES_BINARY), args << QDir::currentPath());
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(exported, p.readAllStandardOutput());
#endif
}

// Cancelling must stop the export before it writes anything, so the old file stays as it was.
void TestWindowReports::cancelledExportLeavesTheOldFile()
{
    makeFolder({"tree/a.txt"}, QStringLiteral("tree"));
    Form1::Services s = services(false);
    // A walk that waits until it is told to stop, then answers what it has.
    auto started = std::make_shared<std::atomic<bool>>(false);
    // The walk records that it started, then waits until it is told to stop. The job therefore
    // cannot end before "Annulla" is pressed. `started` is held in a shared_ptr so the test and
    // the walk see the same flag.
    s.reportWalk = [started](const fs::Path &folder, fs::WalkControl &control) {
        *started = true;
        fs::FolderContents c = fs::walkTree(folder, control);
        while (!control.stop)
            QThread::msleep(5);
        return c;
    };
    auto f = open(s);
    const QString target = dir_->filePath(QStringLiteral("elenco.csv"));
    writeFile(dir_->path(), QStringLiteral("elenco.csv"), "vecchio");
    chosen_ = target;
    f->EsportaCsv->trigger();
    // Right after the trigger the job is still running, since the walk is held back until it is
    // stopped.
    QVERIFY(f->isReporting());
    // After half a second the job says how far it is, and offers "Annulla".
    QProgressDialog *progress = nullptr;
    // The dialog may appear only after a delay, so the test waits up to 5 seconds for it to be
    // shown.
    QVERIFY(QTest::qWaitFor(
        [&] {
            progress = f->findChild<QProgressDialog *>(QStringLiteral("ReportProgress"));
            return progress && progress->isVisible();
        },
        5000));
    QVERIFY(*started);
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Annulla"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The window must leave the reporting state as soon as "Annulla" is clicked, without waiting
    // for the walk to end.
    QVERIFY(!f->isReporting());
    // The job's thread ends on its own; what was there stays, and no stray file is left.
    QTest::qWait(200);
    QCOMPARE(readAll(target), QByteArray("vecchio"));
    // No other file may have appeared beside the original file.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{QStringLiteral("elenco.csv")});
    QVERIFY(desktop_.messages.isEmpty());
}

void TestWindowReports::comparison_data()
{
    // "numbered" saves a numbered listing of names, "text" saves relative paths, and "csv" exports
    // a CSV. Only the CSV carries sizes.
    QTest::addColumn<QString>("how"); // how the listing was saved
    QTest::addColumn<bool>("trees");
    QTest::newRow("names, numbered") << "numbered" << false;
    QTest::newRow("relative paths") << "text" << true;
    QTest::newRow("csv") << "csv" << true;
}

// A listing is saved, the folder is then changed, and the comparison must name what was added,
// what is gone and, for a CSV only, what changed.
void TestWindowReports::comparison()
{
    QFETCH(QString, how);
    QFETCH(bool, trees);
    makeFolder({"tree/"}, QStringLiteral("tree"));
    const QString top = QDir::currentPath();
    // With arg(i, 2, 10, '0') the names run from "f01.txt" to "f12.txt", so "f03.txt" below is the
    // third of them.
    for (int i = 1; i <= 12; ++i) // past ten: the numbered listing has a blank line after the tenth
        writeFile(top, QStringLiteral("f%1.txt").arg(i, 2, 10, QChar(u'0')), "uguale");
    writeFile(top, QStringLiteral("cambia.txt"), "prima");
    writeFile(top, QStringLiteral("sotto/va.txt"), "via");
    auto f = open(services(trees));
    if (how == QLatin1String("numbered")) {
        // The numbered case ticks Check2[1] and Check2[2] and relists before saving.
        f->Check2[1]->setChecked(true);
        f->Check2[2]->setChecked(true);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
    }
    const QString saved =
        dir_->filePath(how == QLatin1String("csv") ? QStringLiteral("prima.csv") : QStringLiteral("prima.txt"));
    runWithFile(*f, how == QLatin1String("csv") ? f->EsportaCsv : f->SalvaElenco, saved);
    QVERIFY(QFile::exists(saved));

    // A file added, one removed, one changed in size.
    writeFile(top, QStringLiteral("nuovo.txt"), "n");
    writeFile(top, QStringLiteral("sotto/nuovo2.txt"), "n");
    QVERIFY(QFile::remove(top + QStringLiteral("/f03.txt")));
    // The file grows from the 5 bytes of "prima" to a longer text. Only a listing that holds sizes
    // can report this change.
    writeFile(top, QStringLiteral("cambia.txt"), "dopo, più lungo");

    runWithFile(*f, f->Confronta, saved);
    QCOMPARE(asked_.last(), QStringLiteral("Confronta con un elenco salvato"));
    auto *window = shownOf<reports::ComparisonWindow>();
    // When no window appears, the last message shown, if any, becomes the reason for the failure.
    QVERIFY2(window, desktop_.messages.isEmpty() ? "" : qPrintable(desktop_.messages.last().text));
    using W = reports::ComparisonWindow;
    // Without sub-folders, "sotto" is never listed, so "sotto/nuovo2.txt" is not new and
    // "sotto/va.txt" was never in the listing.
    const QStringList added = trees ? shownAll({"nuovo.txt", "sotto/nuovo2.txt"}) : QStringList{"nuovo.txt"};
    QCOMPARE(window->lines(W::New), added);
    QCOMPARE(window->lines(W::Gone), QStringList{QStringLiteral("f03.txt")});
    const bool csv = how == QLatin1String("csv");
    QCOMPARE(window->lines(W::Changed), csv ? QStringList{QStringLiteral("cambia.txt")} : QStringList());
    QCOMPARE(window->tabs()->tabText(0), QStringLiteral("Nuovi (%1)").arg(added.size()));
    QCOMPARE(window->tabs()->tabText(1), QStringLiteral("Scomparsi (1)"));
    // Without a CSV, the Changed tab is disabled and its title explains why instead of giving a
    // count.
    QCOMPARE(window->tabs()->tabText(2),
             csv ? QStringLiteral("Modificati (1)") : QStringLiteral("Modificati (solo per un CSV)"));
    QCOMPARE(window->tabs()->isTabEnabled(2), csv);
    QCOMPARE(window->list(W::New)->model()->rowCount(), added.size());

    // Each list is copied as lines.
    QApplication::clipboard()->clear();
    // The copy puts each line on the clipboard followed by "\n".
    window->copy(W::Gone);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("f03.txt\n"));
    // And saved as a listing is.
    const QString gone = dir_->filePath(QStringLiteral("scomparsi.txt"));
    chosen_ = gone;
    // Saving a list runs as a report job, so it is awaited like one. Its lines end with lineEnd(),
    // as a saved listing's do.
    window->save(W::Gone);
    QVERIFY(reportEnded(*f));
    QCOMPARE(readAll(gone), (QStringLiteral("f03.txt") + lineEnd()).toUtf8());
    QVERIFY(desktop_.messages.isEmpty());
}

// Double-clicking a new file in the comparison must open that file in the current folder,
// including a name with a blank in it.
void TestWindowReports::comparisonOpensANewFile()
{
    makeFolder({"tree/a.txt"}, QStringLiteral("tree"));
    auto f = open(services(false));
    const QString saved = dir_->filePath(QStringLiteral("prima.txt"));
    runWithFile(*f, f->SalvaElenco, saved);
    writeFile(QDir::currentPath(), QStringLiteral("nuovo file.txt"), "n");
    runWithFile(*f, f->Confronta, saved);
    auto *window = shownOf<reports::ComparisonWindow>();
    QVERIFY(window);
    QListView *list = window->list(reports::ComparisonWindow::New);
    QCOMPARE(window->lines(reports::ComparisonWindow::New), QStringList{QStringLiteral("nuovo file.txt")});
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // The single click selects the row first, as it would under a real mouse, before the double
    // click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center()); // a double click starts as a click
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // Opening may happen after the click returns, so the test waits up to 10 seconds for
    // desktop_.opened to record it.
    QVERIFY(QTest::qWaitFor([&] { return !desktop_.opened.isEmpty(); }, 10000));
    QCOMPARE(desktop_.opened.last().toLocalFile(), QDir::currentPath() + QStringLiteral("/nuovo file.txt"));
}

// Each content must be refused with a message containing `why`: the empty file, blank lines only,
// binary bytes, bytes that are not UTF-8, a CSV with another header, and a CSV whose second row is
// short.
void TestWindowReports::notAListingIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << QByteArray() << "è vuoto";
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n\n") << "non contiene nessun nome";
    // The explicit length keeps the bytes after the embedded zero bytes, which would otherwise end
    // a C string early.
    QTest::newRow("binary") << QByteArray("PK\x03\x04\x00\x00garbage", 14) << "dati binari";
    QTest::newRow("not UTF-8") << QByteArray("nome\xff\xfe.txt\n") << "UTF-8";
    QTest::newRow("another CSV") << QByteArray("\xEF\xBB\xBFNome,Cognome\r\nMario,Rossi\r\n") << "la prima riga";
    // The header is correct, but row 2 holds four fields instead of six, so the refusal names that
    // row.
    QTest::newRow("a broken CSV") << QByteArray("\xEF\xBB\xBFPercorso;Nome;Estensione;Byte;Modificato;Attributi\r\n"
                                                "a.txt;a.txt;txt;5\r\n")
                                  << "alla riga 2";
}

void TestWindowReports::notAListingIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    makeFolder({"tree/a.txt"}, QStringLiteral("tree"));
    auto f = open(services(false));
    writeFile(dir_->path(), QStringLiteral("altro.dat"), content);
    runWithFile(*f, f->Confronta, dir_->filePath(QStringLiteral("altro.dat")));
    // A refused file must open no comparison window and must show exactly one error message.
    QVERIFY(!shownOf<reports::ComparisonWindow>());
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: il file non è un elenco"));
    QVERIFY2(desktop_.messages[0].text.contains(why), qPrintable(desktop_.messages[0].text));
}

DVF_TEST_CLASS(TestWindowReports);
#include "tst_window_reports.moc"
