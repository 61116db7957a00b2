// The listing printed from the window: what the view shows or its selection, the dialogs through
// the window's services, no printer installed, a job cancelled midway, a printer that fails, the
// preview, and a real CUPS queue.
#include "main_window/form1.h"
#include "reports/comparison_window.h"
#include "common_dialogs/printer_runtime.h"
#include "fs/paths.h"
#include "print_reading.h"
#include "view/rich_text_box.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// A current printer that prints to a PDF file, or none installed.
class PdfPrinters : public common_dialogs::PrinterRuntime {
public:
    bool installed = true;
    QString deviceName() const override
    {
        if (!installed)
            inherited::raise(inherited::err::PrinterError);
        return QStringLiteral("PDF");
    }
    QString driverName() const override { return deviceName(); }
    QString port() const override { return deviceName(); }
    int orientation() const override { return 1; }
    void setOrientation(int) override {}
    int paperSize() const override { return 9; }
    void setPaperSize(int) override {}
    int paperWidth() const override { return 2100; }
    int duplex() const override { return 1; }
    void setDuplex(int) override {}
    int copies() const override { return 1; }
    void setCopies(int) override {}
    int printQuality() const override { return 1200; }
    void setPrintQuality(int) override {}
    int colorMode() const override { return 2; }
    void setColorMode(int) override {}
    int paperBin() const override { return 7; }
    void setPaperBin(int) override {}
    QStringList installedPrinters() const override { return installed ? QStringList{deviceName()} : QStringList{}; }
    void makeCurrent(int) override {}
    std::unique_ptr<QPrinter> printerCopy() const override
    {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setPageSize(QPageSize(QPageSize::A4));
        return p;
    }
};

QString manyLines(int n)
{
    QString text;
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("file-%1.txt\r\n").arg(i);
    return text;
}

} // namespace

class TestWindowPrint : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { leaveFolder(); }

    void printsWhatTheViewShows();
    void selectionOnly();
    void noPrinterInstalled();
    void cancelMidway();
    void printerFailsMidJob();
    void previewShowsTheFirstPages_data();
    void previewShowsTheFirstPages();
    void previewPrintsTheWholeListing();
    void realQueueReceivesAJob();
    void realQueueCancelSendsNothing();
    void oneJobChoicesAreForgotten();
    void reprintOpensOnTheLastChoice();
    void chosenPages_data();
    void chosenPages();
    void closingWhilePrintingAsks();
    void aComparisonListPrints();

private:
    // The window with the PDF printer and a print dialog that prints to `pdf_`; `choose` makes
    // the user's choices in the dialog.
    // `chosen`, when given, is what the open and save dialogs of the "Elenco" menu answer.
    std::unique_ptr<Form1> openPrinting(std::function<void(QPrinter &, bool offerSelection)> choose = {},
                                        const QString &chosen = {})
    {
        Form1::Services s;
        if (!chosen.isEmpty())
            s.fileDialog = [chosen](QWidget *, bool, const QString &, const QString &, const QString &) {
                return chosen;
            };
        s.waits.atOnceMs = 5000;
        s.printers = &printers_;
        s.printDialog = [this, choose](QWidget *, QPrinter &printer, bool offerSelection) {
            ++dialogs_;
            offeredSelection_ = offerSelection;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf_);
            if (choose)
                choose(printer, offerSelection);
            return true;
        };
        s.previewDialog = [this](QWidget *, QPrinter &, const std::function<void(QPrinter *)> &, const QString &) {
            ++previews_;
        };
        auto f = open(s);
        if (!QTest::qWaitFor([&] { return f->hasListed(); }))
            qFatal("no listing shown");
        return f;
    }
    // Puts a file of the user's at the print's destination; true while it is unchanged.
    void putOldFile()
    {
        QFile file(pdf_);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(oldPdf) == oldPdf.size());
    }
    bool oldFileIntact() const
    {
        QFile file(pdf_);
        return file.open(QIODevice::ReadOnly) && file.readAll() == oldPdf
            && QDir(out_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System) == QStringList{"elenco.pdf"};
    }
    static inline const QByteArray oldPdf = "%PDF-1.4 the user's own report\n%%EOF\n";
    // Starts printing a long listing and waits for its progress dialog's "Annulla".
    static QPushButton *printLongListing(Form1 &f)
    {
        f.RichTextBox1->setText(manyLines(300000));
        f.Stampa->trigger();
        QProgressDialog *progress = nullptr;
        if (!QTest::qWaitFor([&] { return (progress = f.findChild<QProgressDialog *>()) && progress->isVisible(); },
                             20000))
            return nullptr;
        return progress->findChild<QPushButton *>();
    }
    // The test queue, the jobs CUPS holds on it, and a window whose print dialog chooses it.
    static inline const QString Queue = QStringLiteral("dravina-test");
    static int queueJobs()
    {
        QProcess p;
        p.start(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), Queue});
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size();
    }
    static Form1::Services queueServices()
    {
        Form1::Services s;
        s.waits.atOnceMs = 5000;
        s.printDialog = [](QWidget *, QPrinter &printer, bool) {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(Queue);
            return true;
        };
        return s;
    }
    // Runs the print command and waits for its job's end.
    static bool printAndWait(Form1 &f)
    {
        QSignalSpy ended(&f, &Form1::printEnded);
        f.Stampa->trigger();
        return !ended.isEmpty() || ended.wait(60000);
    }

    PdfPrinters printers_;
    QString pdf_;
    std::unique_ptr<QTemporaryDir> out_;
    int dialogs_ = 0;
    int previews_ = 0;
    bool offeredSelection_ = false;
};

void TestWindowPrint::init()
{
    makeFolder({QStringLiteral("alfa.txt"), QStringLiteral("beta.doc"), QStringLiteral("gamma.txt"),
                QStringLiteral("lungo") + QString(200, u'x') + QStringLiteral(".txt")});
    out_ = std::make_unique<QTemporaryDir>();
    pdf_ = out_->filePath(QStringLiteral("elenco.pdf"));
    printers_.installed = true;
    dialogs_ = previews_ = 0;
    offeredSelection_ = false;
}

void TestWindowPrint::printsWhatTheViewShows()
{
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    auto f = openPrinting();
    // An edit in the view is printed as it stands.
    f->RichTextBox1->replaceRange(0, 0, QStringLiteral("scritto a mano\r\n"));
    QVERIFY(printAndWait(*f));
    QCOMPARE(dialogs_, 1);
    QVERIFY(!offeredSelection_);
    QVERIFY2(desktop_.messages.isEmpty(), qPrintable(desktop_.messages.value(0).title));
    QVERIFY(f->Stampa->isEnabled());

    const QStringList pages = testing::pdfPages(pdf_);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = testing::pageLines(pages[0]);
    QCOMPARE(lines.size(), 2 + 5 + 1);
    QVERIFY2(lines[0].startsWith(fs::shownPath(testing::pathBytes(dir_->path()))), qPrintable(lines[0]));
    QVERIFY2(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(lines[0]).hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("Presenti:4 - Visualizzati:4"));
    QCOMPARE(lines.mid(2, 3), (QStringList{"scritto a mano", "alfa.txt", "beta.doc"}));
    QCOMPARE(lines[5], QStringLiteral("gamma.txt"));
    // The long name: one line, cut before its extension.
    QVERIFY2(lines[6].startsWith(QStringLiteral("lungoxxx")) && lines[6].endsWith(QStringLiteral("\u2026.txt")),
             qPrintable(lines[6]));
    QCOMPARE(lines[7], QStringLiteral("Pagina 1 di 1"));
}

void TestWindowPrint::selectionOnly()
{
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    auto f = openPrinting([](QPrinter &printer, bool offerSelection) {
        if (offerSelection)
            printer.setPrintRange(QPrinter::Selection); // "Selezione"
    });
    // From the start of "beta.doc" to the middle of "gamma.txt".
    const qint32 beta = f->RichTextBox1->lineIndex(1);
    f->RichTextBox1->selectRange(beta, f->RichTextBox1->lineIndex(2) + 3);
    QVERIFY(printAndWait(*f));
    QVERIFY(offeredSelection_);
    const QStringList pages = testing::pdfPages(pdf_);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = testing::pageLines(pages[0]);
    QCOMPARE(lines.mid(2), (QStringList{"beta.doc", "gam", "Pagina 1 di 1"}));
    // The header says that this is a selection, not the listing.
    QCOMPARE(lines[1], QStringLiteral("Presenti:4 - Visualizzati:4 - Selezione: 2 righe"));

    // Without a selection the whole view is printed, whatever was chosen last time.
    f->RichTextBox1->setSelStart(0);
    QVERIFY(printAndWait(*f));
    QVERIFY(!offeredSelection_);
    QCOMPARE(testing::pageLines(testing::pdfPages(pdf_).value(0)).size(), 2 + 4 + 1);
}

void TestWindowPrint::noPrinterInstalled()
{
    printers_.installed = false;
    auto f = openPrinting();
    f->Stampa->trigger();
    f->Anteprima->trigger();
    // The printer's error, once per command, and nothing else: no dialog, no preview, no file.
    QCOMPARE(desktop_.messages.size(), 2);
    for (const auto &m : desktop_.messages) {
        QCOMPARE(m.title, QStringLiteral("Errore: Errore della stampante"));
        QCOMPARE(m.text, QStringLiteral("Impossibile stampare l'elenco!"));
    }
    QCOMPARE(dialogs_, 0);
    QCOMPARE(previews_, 0);
    QVERIFY(!QFileInfo::exists(pdf_));
    QVERIFY(!f->isPrinting());
}

void TestWindowPrint::cancelMidway()
{
    auto f = openPrinting();
    putOldFile();
    f->RichTextBox1->setText(manyLines(300000));
    QSignalSpy ended(f.get(), &Form1::printEnded);
    f->Stampa->trigger();
    QVERIFY(f->isPrinting());
    QVERIFY(!f->Stampa->isEnabled()); // one job at a time
    QProgressDialog *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = f->findChild<QProgressDialog *>()) && progress->isVisible(), 20000);
    QVERIFY(ended.isEmpty());
    auto *annulla = progress->findChild<QPushButton *>();
    QVERIFY(annulla);
    QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
    annulla->click();
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(!f->isPrinting());
    QVERIFY(f->Stampa->isEnabled());
    QVERIFY(desktop_.messages.isEmpty());
    QVERIFY2(oldFileIntact(), "the file the user had is harmed, or a half-printed file is left behind");
}

void TestWindowPrint::printerFailsMidJob()
{
#ifdef Q_OS_WIN
    QSKIP("a file size limit is POSIX's");
#else
    // The disk fills up under the job: no file may grow past 16 KB while it prints.
    auto f = openPrinting();
    putOldFile();
    f->RichTextBox1->setText(manyLines(5000));
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ended = printAndWait(*f);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    QVERIFY(ended);
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Errore della stampante"));
    QVERIFY2(desktop_.messages[0].text.contains(QStringLiteral("non è riuscita")),
             qPrintable(desktop_.messages[0].text));
    QVERIFY2(oldFileIntact(), "the file the user had is harmed, or a cut file is left to pass for the listing");
#endif
}

void TestWindowPrint::previewShowsTheFirstPages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    QTest::newRow("a short listing: all its pages") << 200 << false;
    QTest::newRow("a long one: the first pages, and says so") << 20000 << true;
}

void TestWindowPrint::previewShowsTheFirstPages()
{
    QFETCH(int, lines);
    QFETCH(bool, cut);
    Form1::Services s;
    s.waits.atOnceMs = 5000;
    s.printers = &printers_;
    auto f = open(s); // Qt's own preview dialog
    QTRY_VERIFY(f->hasListed());
    f->RichTextBox1->setText(manyLines(lines));
    int shown = -1;
    QString title;
    testing::whenModal([&](QWidget *w) {
        if (auto *preview = w->findChild<QPrintPreviewWidget *>()) {
            shown = preview->pageCount();
            title = w->windowTitle();
        }
        static_cast<QDialog *>(w)->reject();
    });
    f->Anteprima->trigger();
    QVERIFY(shown > 0);
    if (cut) {
        QCOMPARE(shown, Form1::PreviewPages);
        QVERIFY2(title.startsWith(QStringLiteral("Anteprima di stampa: le prime 100 pagine di ")), qPrintable(title));
    } else {
        QVERIFY(shown > 1 && shown < Form1::PreviewPages);
        QCOMPARE(title, QStringLiteral("Anteprima di stampa"));
    }
    QVERIFY(!QFileInfo::exists(pdf_)); // a preview prints nothing
    QVERIFY(desktop_.messages.isEmpty());
}

void TestWindowPrint::previewPrintsTheWholeListing()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' own print dialog, which the preview's print button opens, cannot be answered by a test");
#endif
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    Form1::Services s;
    s.waits.atOnceMs = 5000;
    s.printers = &printers_;
    auto f = open(s); // Qt's own preview and print dialogs
    QTRY_VERIFY(f->hasListed());
    f->RichTextBox1->setText(manyLines(20000));
    QSignalSpy ended(f.get(), &Form1::printEnded);
    bool printed = false;
    testing::whenModal([&](QWidget *w) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
        if (!preview) {
            static_cast<QDialog *>(w)->reject();
            return;
        }
        f->listingPrinter()->setOutputFileName(pdf_);
        // The preview's print button asks with the print dialog, then prints.
        testing::whenModal([&](QWidget *d) {
            printed = d->inherits("QPrintDialog");
            // Qt's "Print to File (PDF)", into the test's file, whatever queue the machine has.
            auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *file = d->findChild<QLineEdit *>(QStringLiteral("filename"));
            if (printers && file) {
                printers->setCurrentIndex(printers->findText(QStringLiteral("(PDF)"), Qt::MatchContains));
                file->setText(pdf_);
            }
            static_cast<QDialog *>(d)->accept();
        });
        for (QAction *a : preview->findChildren<QAction *>())
            if (a->text() == QStringLiteral("Print")
                || a->text() == QStringLiteral("Stampa")) { // Qt's text, or in Italian
                a->trigger();
                return;
            }
        preview->reject();
    });
    f->Anteprima->trigger();
    QVERIFY(printed);
    QVERIFY(ended.wait(60000));
    QVERIFY2(desktop_.messages.isEmpty(), qPrintable(desktop_.messages.value(0).text));
    // Every page, not only the ones the preview showed.
    const QStringList pages = testing::pdfPages(pdf_);
    QVERIFY2(pages.size() > Form1::PreviewPages, qPrintable(QString::number(pages.size())));
    QCOMPARE(testing::pageLines(pages.last()).last(), QStringLiteral("Pagina %1 di %1").arg(pages.size()));
}

void TestWindowPrint::realQueueReceivesAJob()
{
    if (!QPrinterInfo::availablePrinterNames().contains(Queue))
        QSKIP("no CUPS queue 'dravina-test' (tools/test-printer.sh makes one when cupsd can start)");
    const int before = queueJobs();
    const Form1::Services s = queueServices();
    auto f = open(s); // the application's current printer
    QTRY_VERIFY(f->hasListed());
    QVERIFY(printAndWait(*f));
    QVERIFY2(desktop_.messages.isEmpty(), qPrintable(desktop_.messages.value(0).title));
    // The printer chosen is now the program's current printer.
    QCOMPARE(common_dialogs::applicationPrinter().deviceName(), Queue);
#ifdef Q_OS_WIN
    // Wine hands the job to the same CUPS queue, whose jobs only CUPS's own lpstat can count.
    QSKIP("printed without an error; the queue's jobs are counted by lpstat, not from Windows");
#endif
    QTRY_COMPARE_WITH_TIMEOUT(queueJobs(), before + 1, 10000);
}

void TestWindowPrint::realQueueCancelSendsNothing()
{
#ifdef Q_OS_WIN
    QSKIP("a Windows printer's job is withdrawn by the printer's own abort; the queue is counted by CUPS");
#endif
    if (!QPrinterInfo::availablePrinterNames().contains(Queue))
        QSKIP("no CUPS queue 'dravina-test' (tools/test-printer.sh makes one when cupsd can start)");
    const int before = queueJobs();
    const Form1::Services s = queueServices();
    auto f = open(s);
    QTRY_VERIFY(f->hasListed());
    QSignalSpy ended(f.get(), &Form1::printEnded);
    QPushButton *annulla = printLongListing(*f);
    QVERIFY(annulla);
    annulla->click();
    QTRY_COMPARE(ended.size(), 1);
    // Nothing reached the queue, and nothing is said but what the user did.
    QVERIFY2(desktop_.messages.isEmpty(), qPrintable(desktop_.messages.value(0).text));
    QTest::qWait(1000);
    QCOMPARE(queueJobs(), before);
    QVERIFY(f->listingPrinter()->outputFileName().isEmpty()); // the printer is the queue again
}

void TestWindowPrint::oneJobChoicesAreForgotten()
{
    // Twenty copies of pages 1 to 1 to a file: the next job starts from one copy of every page,
    // on the same destination.
    auto f = openPrinting([](QPrinter &printer, bool) {
        if (printer.copyCount() == 1 && printer.printRange() == QPrinter::AllPages) {
            printer.setCopyCount(20);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(1, 1);
        }
    });
    QVERIFY(printAndWait(*f));
    QVERIFY(desktop_.messages.isEmpty());
    QPrinter *printer = f->listingPrinter();
    QCOMPARE(printer->copyCount(), 1);
    QCOMPARE(printer->printRange(), QPrinter::AllPages);
    QCOMPARE(printer->fromPage(), 0);
    QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer->outputFileName(), pdf_);
}

void TestWindowPrint::reprintOpensOnTheLastChoice()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' own print dialog cannot be answered by a test");
#endif
    Form1::Services s;
    s.waits.atOnceMs = 5000;
    s.printers = &printers_;
    auto f = open(s); // Qt's own print dialog
    QTRY_VERIFY(f->hasListed());
    QSignalSpy ended(f.get(), &Form1::printEnded);
    // First: "Print to File (PDF)", twenty copies.
    testing::whenModal([&](QWidget *d) {
        auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *file = d->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *copies = d->findChild<QSpinBox *>(QStringLiteral("copies"));
        if (printers && file && copies) {
            printers->setCurrentIndex(printers->count() - 1);
            file->setText(pdf_);
            copies->setValue(20);
        }
        static_cast<QDialog *>(d)->accept();
    });
    f->Stampa->trigger();
    QVERIFY(!ended.isEmpty() || ended.wait(60000));
    QVERIFY2(desktop_.messages.isEmpty(), qPrintable(desktop_.messages.value(0).text));
    QVERIFY(QFileInfo(pdf_).size() > 0);
    // Again: the dialog opens on the file just printed to, with one copy.
    QString destination, fileName;
    int copiesShown = -1;
    testing::whenModal([&](QWidget *d) {
        if (auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers")))
            destination = printers->currentText();
        if (auto *file = d->findChild<QLineEdit *>(QStringLiteral("filename")))
            fileName = file->text();
        if (auto *copies = d->findChild<QSpinBox *>(QStringLiteral("copies")))
            copiesShown = copies->value();
        static_cast<QDialog *>(d)->reject();
    });
    f->Stampa->trigger();
    QVERIFY2(destination.contains(QStringLiteral("PDF")), qPrintable(destination));
    QCOMPARE(QDir::fromNativeSeparators(fileName), pdf_);
    QCOMPARE(copiesShown, 1);
    // Cancelled, the dialog leaves the last choice as it was.
    QCOMPARE(f->listingPrinter()->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(f->listingPrinter()->outputFileName(), pdf_);
}

void TestWindowPrint::chosenPages_data()
{
    // A listing of three pages; `pages` is what prints, by the footers' page numbers, "-" for a
    // message and nothing printed.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QString>("pages");
    QTest::newRow("all, last page first") << 0 << 0 << true << "3 2 1";
    QTest::newRow("a range, last page first") << 2 << 3 << true << "3 2";
    QTest::newRow("a range running past the end") << 2 << 9 << false << "2 3";
    QTest::newRow("a range after the end") << 5 << 9 << false << "-";
    QTest::newRow("one page after the end") << 4 << 4 << false << "-";
}

void TestWindowPrint::chosenPages()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, lastFirst);
    QFETCH(QString, pages);
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    bool measuring = true;
    auto f = openPrinting([&](QPrinter &printer, bool) {
        if (measuring)
            return;
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    });
    // Three pages, whatever a page holds: as many lines as two pages and one more.
    f->RichTextBox1->setText(manyLines(1000));
    QVERIFY(printAndWait(*f));
    const int linesPerPage = testing::pageLines(testing::pdfPages(pdf_).value(0)).size() - 3;
    QVERIFY(linesPerPage > 10);
    QFile::remove(pdf_);
    measuring = false;
    f->RichTextBox1->setText(manyLines(2 * linesPerPage + 1));
    desktop_.messages.clear();
    QVERIFY(printAndWait(*f));
    if (pages == u"-") {
        QCOMPARE(desktop_.messages.size(), 1);
        QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: pagine inesistenti"));
        QVERIFY2(desktop_.messages[0].text.contains(QStringLiteral("l'elenco ha 3 pagine")),
                 qPrintable(desktop_.messages[0].text));
        QVERIFY(!QFileInfo::exists(pdf_));
        return;
    }
    QVERIFY2(desktop_.messages.isEmpty(), qPrintable(desktop_.messages.value(0).text));
    QStringList got;
    for (const QString &page : testing::pdfPages(pdf_))
        got << testing::pageLines(page).last().section(u' ', 1, 1);
    QCOMPARE(got.join(u' '), pages);
}

void TestWindowPrint::closingWhilePrintingAsks()
{
    auto f = openPrinting();
    putOldFile();
    QSignalSpy ended(f.get(), &Form1::printEnded);
    QVERIFY(printLongListing(*f));
    // "No": the window stays and goes on printing.
    desktop_.answer = false;
    QVERIFY(!f->close());
    QCOMPARE(desktop_.questions.size(), 1);
    QCOMPARE(desktop_.questions[0].text, QStringLiteral("È in corso la stampa dell'elenco. Interrompere la stampa?"));
    QVERIFY(f->isPrinting());
    // "Sì": the job goes, and the file the user had is as it was.
    desktop_.answer = true;
    QVERIFY(f->close());
    QVERIFY(!f->isPrinting());
    QVERIFY2(oldFileIntact(), "closing while printing harmed the user's file or left a half-printed one");
}

void TestWindowPrint::aComparisonListPrints()
{
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    const QString saved = out_->filePath(QStringLiteral("prima.txt"));
    {
        QFile file(saved);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("alfa.txt\nsparito.txt\n") > 0);
    }
    auto f = openPrinting({}, saved);
    f->Confronta->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !f->isReporting(); }, 20000));
    reports::ComparisonWindow *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<reports::ComparisonWindow *>(w))
            window = c;
    QVERIFY2(window, qPrintable(desktop_.messages.value(0).text));
    QCOMPARE(window->lines(reports::ComparisonWindow::Gone), QStringList{QStringLiteral("sparito.txt")});
    // Its list goes through the print dialog, onto pages with the listing's header and foot.
    QSignalSpy ended(f.get(), &Form1::printEnded);
    window->print(reports::ComparisonWindow::Gone);
    QVERIFY(!ended.isEmpty() || ended.wait(60000));
    delete window;
    QCOMPARE(dialogs_, 1);
    QVERIFY(!offeredSelection_);
    const QStringList pages = testing::pdfPages(pdf_);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = testing::pageLines(pages[0]);
    QCOMPARE(lines.mid(1), (QStringList{"Presenti:1 - Visualizzati:1", "sparito.txt", "Pagina 1 di 1"}));
}

DVF_TEST_CLASS(TestWindowPrint);
#include "tst_window_print.moc"
