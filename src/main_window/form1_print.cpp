// Printing the listing: the print command, the preview, and the job between them and the printer.
#include "common_dialogs/printer_runtime.h"
#include "fs/paths.h"
#include "inherited/errors.h"
#include "inherited/guard.h"
#include "main_window/form1.h"
#include "printing/listing_print.h"
#include "printing/print_run.h"
#include "view/rich_text_box.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

namespace {

const QString cannotPrint = QStringLiteral("Impossibile stampare l'elenco!");

// Qt's own print dialog opens on a queue even when the last job went to a PDF file, and sets the
// printer to that queue as it is shown: the choice made last is chosen again, as every Windows
// program's print dialog does. `lastFile` is the PDF file printed to last, empty for a queue.
void chooseLastFile(QPrintDialog &dlg, const QString &lastFile)
{
    auto *printers = dlg.findChild<QComboBox *>(QStringLiteral("printers"));
    auto *file = dlg.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (lastFile.isEmpty() || !printers || !file)
        return; // not Qt's own dialog: the system's keeps its own choices
    const int pdf = printers->count() - 1; // Qt's "Print to File (PDF)" is the last entry
    if (pdf >= 0 && printers->currentIndex() != pdf)
        printers->setCurrentIndex(pdf);
    file->setText(QDir::toNativeSeparators(lastFile));
}

QString lastFileOf(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}

// Qt sets its print dialog up as it is shown; the last choice is made again once that is done.
// The preview's print button makes a print dialog of its own, watched as it is added. A dialog
// that is cancelled leaves the last choice as it was.
class PrintDialogWatch : public QObject {
public:
    explicit PrintDialogWatch(QPrinter &printer) : printer_(printer), lastFile_(lastFileOf(printer)) {}
    ~PrintDialogWatch() override { restore(); }
    void restore()
    {
        if (!lastFile_.isEmpty() && lastFileOf(printer_).isEmpty() && !accepted_) {
            printer_.setOutputFormat(QPrinter::PdfFormat);
            printer_.setOutputFileName(lastFile_);
        }
    }
    void accepted() { accepted_ = true; }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Show) {
            if (auto *dlg = qobject_cast<QPrintDialog *>(watched)) {
                chooseLastFile(*dlg, lastFile_);
                connect(dlg, &QDialog::accepted, this, &PrintDialogWatch::accepted, Qt::UniqueConnection);
            }
        }
        return false;
    }

private:
    QPrinter &printer_;
    QString lastFile_;
    bool accepted_ = false;
};

bool runPrintDialog(QWidget *owner, QPrinter &printer, bool offerSelection)
{
    PrintDialogWatch watch(printer);
    QPrintDialog dlg(&printer, owner);
    dlg.installEventFilter(&watch);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, offerSelection);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dlg.exec() == QDialog::Accepted;
}

void runPreviewDialog(QWidget *owner, QPrinter &printer, const std::function<void(QPrinter *)> &paint,
                      const QString &title)
{
    PrintDialogWatch watch(printer);
    QPrintPreviewDialog dlg(&printer, owner);
    dlg.installEventFilter(&watch);
    dlg.setWindowTitle(title);
    if (owner && owner->screen())
        dlg.resize(owner->screen()->availableSize() * 3 / 4);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&](QPrinter *target) { inherited::guarded("Anteprima_paint", [&] { paint(target); }); });
    dlg.exec();
}

// The preview records the pages through an engine of its own, a picture recorder; its print
// button hands the printer back with the printer's own engine.
bool isPreviewing(QPrinter *printer)
{
    return printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
}

} // namespace

QPrinter &Form1::printJobPrinter()
{
    // With no printer installed, the printer's error, before any dialog.
    const QString current = printers_->deviceName();
    if (!printer_) {
        printer_ = printers_->printerCopy();
        // A binding margin on the left, for a listing that goes into a binder.
        printer_->setPageMargins(QMarginsF(20, 10, 10, 10), QPageLayout::Millimeter);
        printer_->setDocName(QStringLiteral("Dravina Files"));
    } else if (printer_->outputFormat() == QPrinter::NativeFormat && printer_->printerName() != current
               && printers_->installedPrinters().contains(current)) {
        printer_->setPrinterName(current); // the current printer was changed elsewhere
    }
    return *printer_;
}

void Form1::adoptChosenPrinter(const QPrinter &printer)
{
    // A printer chosen in the print dialog becomes the program's current printer.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return;
    const QStringList installed = printers_->installedPrinters();
    const qsizetype index = installed.indexOf(printer.printerName());
    if (index >= 0 && printers_->deviceName() != printer.printerName())
        printers_->makeCurrent(int(index));
}

printing::PageTexts Form1::pageTexts() const
{
    printing::PageTexts texts;
    texts.folder = fs::shownPath(lastBuildFolder_.isEmpty() ? File1.pathBytes() : lastBuildFolder_);
    texts.printedAt = QDateTime::currentDateTime();
    texts.present = presentCount_;
    texts.shown = shownCount_.isEmpty() ? QStringLiteral("0") : shownCount_;
    return texts;
}

std::shared_ptr<const printing::ListingPrint> Form1::layOutListing(QPrinter &printer, bool selectionOnly,
                                                                   const std::optional<QString> &other)
{
    // What the view shows, edits included, or only what is selected in it, marked as such.
    QString text = other ? *other : selectionOnly ? RichTextBox1->selText() : RichTextBox1->text();
    printing::PageTexts texts = pageTexts();
    if (other) {
        texts.present = printing::Lines(text).count();
        texts.shown = QString::number(texts.present);
    }
    if (selectionOnly)
        texts.selectedLines = printing::Lines(text).count();
    return std::make_shared<printing::ListingPrint>(std::move(text), RichTextBox1->font(), std::move(texts), printer);
}

void Form1::forgetOneJobChoices()
{
    // The printer, its paper and margins stay for the next job; how many copies, which pages and
    // a selection were for this job only, as in every Windows program.
    if (!printer_)
        return;
    printer_->setCopyCount(1);
    printer_->setPrintRange(QPrinter::AllPages);
    printer_->setFromTo(0, 0);
}

QPrinter *Form1::printerForCommand()
{
    try {
        return &printJobPrinter();
    } catch (const inherited::DvfError &e) {
        app::showError(*desktop_, this, e, cannotPrint);
        return nullptr;
    }
}

bool Form1::isPrinting() const
{
    return !printRun_.isNull();
}

void Form1::Stampa_Click()
{
    printThroughDialog();
}

void Form1::printThroughDialog(const std::optional<QString> &other)
{
    if (isPrinting())
        return; // one job at a time
    QPrinter *printer = printerForCommand();
    if (!printer)
        return;
    const bool hasSelection = !other && RichTextBox1->selLength() > 0;
    if (!hasSelection && printer->printRange() == QPrinter::Selection)
        printer->setPrintRange(QPrinter::AllPages);
    const bool confirmed =
        printDialog_ ? printDialog_(this, *printer, hasSelection) : runPrintDialog(this, *printer, hasSelection);
    if (!confirmed)
        return;
    try {
        adoptChosenPrinter(*printer);
    } catch (const inherited::DvfError &) {
        // The job goes to the printer chosen all the same.
    }
    startPrint(*printer, hasSelection && printer->printRange() == QPrinter::Selection, other);
}

void Form1::Anteprima_Click()
{
    if (isPrinting())
        return;
    QPrinter *printer = printerForCommand();
    if (!printer)
        return;
    const bool selectionOnly = RichTextBox1->selLength() > 0 && printer->printRange() == QPrinter::Selection;
    // Laid out once, and again only when the page setup changes in the preview.
    std::shared_ptr<const printing::ListingPrint> laidOut = layOutListing(*printer, selectionOnly);
    QPageLayout laidOutFor = printer->pageLayout();
    auto paint = [&](QPrinter *target) {
        if (!isPreviewing(target)) {
            startPrint(*target, selectionOnly); // the preview's own print button: the whole listing
            return;
        }
        if (!(target->pageLayout() == laidOutFor)) {
            laidOut = layOutListing(*target, selectionOnly);
            laidOutFor = target->pageLayout();
        }
        QPainter painter(target);
        const int pages = std::min(laidOut->pageCount(), PreviewPages);
        for (int p = 0; p < pages; ++p) {
            if (p > 0)
                target->newPage();
            laidOut->paintPage(painter, p);
        }
    };
    QString title = QStringLiteral("Anteprima di stampa");
    if (laidOut->pageCount() > PreviewPages)
        title += QStringLiteral(": le prime %1 pagine di %2").arg(PreviewPages).arg(laidOut->pageCount());
    if (previewDialog_)
        previewDialog_(this, *printer, paint, title);
    else
        runPreviewDialog(this, *printer, paint, title);
}

void Form1::startPrint(QPrinter &printer, bool selectionOnly, const std::optional<QString> &other)
{
    auto print = layOutListing(printer, selectionOnly, other);
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int pageCount = print->pageCount();
    if (range && printer.fromPage() > pageCount) {
        const QString pages = printer.toPage() > printer.fromPage()
            ? QStringLiteral("Le pagine da %1 a %2").arg(printer.fromPage()).arg(printer.toPage())
            : QStringLiteral("La pagina %1").arg(printer.fromPage());
        app::showError(*desktop_, this, QStringLiteral("pagine inesistenti"),
                       QStringLiteral("%1 non ci sono: l'elenco ha %2 %3. Non è stato stampato nulla.")
                           .arg(pages)
                           .arg(pageCount)
                           .arg(pageCount == 1 ? QStringLiteral("pagina") : QStringLiteral("pagine")));
        forgetOneJobChoices();
        emit printEnded();
        return;
    }
    QString staging;
    try {
        staging = GetTempDir();
    } catch (const inherited::DvfError &) {
        // The system's temporary folder serves.
    }
    auto *run = new printing::PrintRun(printer, print,
                                       printing::chosenPages(pageCount, range ? printer.fromPage() : 0,
                                                             range ? printer.toPage() : 0,
                                                             printer.pageOrder() == QPrinter::LastPageFirst),
                                       this, staging);
    if (!run->start()) {
        delete run;
        forgetOneJobChoices();
        app::showError(*desktop_, this, inherited::describe(inherited::err::PrinterError), cannotPrint);
        emit printEnded();
        return;
    }
    printRun_ = run;
    Stampa->setEnabled(false);
    Anteprima->setEnabled(false);
    connect(run, &printing::PrintRun::finished, this, [this, run](printing::PrintRun::Outcome outcome) {
        run->deleteLater();
        printRun_ = nullptr;
        const QString failure = run->failure();
        inherited::guarded("printFinished", [&] { printFinished(int(outcome), failure); });
    });
}

void Form1::printFinished(int outcome, const QString &failure)
{
    using Outcome = printing::PrintRun::Outcome;
    Stampa->setEnabled(true);
    Anteprima->setEnabled(true);
    forgetOneJobChoices();
    switch (Outcome(outcome)) {
    case Outcome::Printed:
    case Outcome::Cancelled: break;
    case Outcome::CancelledSent:
        app::showError(*desktop_, this, QStringLiteral("stampa annullata"),
                       QStringLiteral("La stampante aveva già ricevuto una parte dell'elenco: l'elenco non è "
                                      "stato stampato per intero."));
        break;
    case Outcome::Failed:
        app::showError(*desktop_, this, failure.isEmpty() ? inherited::describe(inherited::err::PrinterError) : failure,
                       QStringLiteral("La stampa non è riuscita: l'elenco non è stato stampato per intero."));
        break;
    }
    emit printEnded();
}

void Form1::stopPrinting()
{
    if (!printRun_)
        return;
    disconnect(printRun_, nullptr, this, nullptr);
    printRun_->cancel();
    delete printRun_;
    Stampa->setEnabled(true);
    Anteprima->setEnabled(true);
    forgetOneJobChoices();
}
