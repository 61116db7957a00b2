// Printing the listing: the print command, the preview, and the job between them and the printer.
#include "common_dialogs/printer_runtime.h"
#include "fs/paths.h"
#include "inherited/errors.h"
#include "inherited/guard.h"
#include "main_window/form1.h"
#include "printing/listing_print.h"
#include "printing/print_run.h"
#include "view/rich_text_box.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

namespace {

const QString cannotPrint = QStringLiteral("Impossibile stampare l'elenco!");

bool runPrintDialog(QWidget *owner, QPrinter &printer, bool offerSelection)
{
    QPrintDialog dlg(&printer, owner);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, offerSelection);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dlg.exec() == QDialog::Accepted;
}

void runPreviewDialog(QWidget *owner, QPrinter &printer, const std::function<void(QPrinter *)> &paint,
                      const QString &title)
{
    QPrintPreviewDialog dlg(&printer, owner);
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

std::shared_ptr<const printing::ListingPrint> Form1::layOutListing(QPrinter &printer, bool selectionOnly)
{
    // What the view shows, edits included, or only what is selected in it.
    QString text = selectionOnly ? RichTextBox1->selText() : RichTextBox1->text();
    return std::make_shared<printing::ListingPrint>(std::move(text), RichTextBox1->font(), pageTexts(), printer);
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
    if (isPrinting())
        return; // one job at a time
    QPrinter *printer = printerForCommand();
    if (!printer)
        return;
    const bool hasSelection = RichTextBox1->selLength() > 0;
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
    startPrint(*printer, hasSelection && printer->printRange() == QPrinter::Selection);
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

void Form1::startPrint(QPrinter &printer, bool selectionOnly)
{
    auto print = layOutListing(printer, selectionOnly);
    const bool range = printer.printRange() == QPrinter::PageRange;
    auto *run = new printing::PrintRun(
        printer, print,
        printing::chosenPages(print->pageCount(), range ? printer.fromPage() : 0, range ? printer.toPage() : 0), this);
    if (!run->start()) {
        delete run;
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
        inherited::guarded("printFinished", [&] { printFinished(int(outcome)); });
    });
}

void Form1::printFinished(int outcome)
{
    using Outcome = printing::PrintRun::Outcome;
    Stampa->setEnabled(true);
    Anteprima->setEnabled(true);
    switch (Outcome(outcome)) {
    case Outcome::Printed:
    case Outcome::Cancelled: break;
    case Outcome::CancelledSent:
        app::showError(*desktop_, this, QStringLiteral("stampa annullata"),
                       QStringLiteral("La stampante aveva già ricevuto una parte dell'elenco: l'elenco non è "
                                      "stato stampato per intero."));
        break;
    case Outcome::Failed:
        app::showError(*desktop_, this, inherited::describe(inherited::err::PrinterError),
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
}
