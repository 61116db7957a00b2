#include "printing/print_run.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <limits>

namespace printing {

std::vector<int> chosenPages(int pageCount, int fromPage, int toPage)
{
    int first = 0, last = pageCount - 1;
    if (fromPage > 0 || toPage > 0) {
        first = std::max(0, fromPage - 1);
        last = std::min(last, toPage > 0 ? toPage - 1 : last);
    }
    std::vector<int> pages;
    for (int p = first; p <= last; ++p)
        pages.push_back(p);
    return pages;
}

PrintRun::PrintRun(QPrinter &printer, std::shared_ptr<const ListingPrint> print, std::vector<int> pages,
                   QWidget *dialogParent)
    : printer_(printer), print_(std::move(print)), pages_(std::move(pages))
{
    // Where the printer cannot make the copies itself, each page is painted that many times.
    copies_ = printer_.supportsMultipleCopies() ? 1 : std::max(1, printer_.copyCount());
    progress_ = new QProgressDialog(QStringLiteral("Stampa dell'elenco…"), QStringLiteral("Annulla"), 0,
                                    int(pages_.size()) * copies_, dialogParent);
    progress_->setWindowTitle(QStringLiteral("Stampa"));
    // Shown by the job itself after half a second: Qt's own estimate would show it sooner.
    progress_->setMinimumDuration(std::numeric_limits<int>::max());
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, &PrintRun::cancel);
}

bool PrintRun::fileIsWhole() const
{
    // Qt's PDF writer does not see a write that fails (a full disk): a file that did not get its
    // last bytes, the end-of-file mark, is not the listing.
    const QString name = printer_.outputFileName();
    if (name.isEmpty() || printer_.outputFormat() != QPrinter::PdfFormat)
        return true;
    QFile file(name);
    if (!QFileInfo(file).isFile())
        return true; // a device or a pipe cannot be read back
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8 || !file.seek(std::max<qint64>(0, file.size() - 32)))
        return false;
    return file.readAll().contains("%%EOF");
}

PrintRun::~PrintRun()
{
    if (!ended_)
        stopPainting();
    delete progress_;
}

bool PrintRun::start()
{
    if (pages_.empty() || !painter_.begin(&printer_)) {
        ended_ = true;
        return false;
    }
    clock_.start();
    QTimer::singleShot(0, this, &PrintRun::paintSlice);
    return true;
}

void PrintRun::paintSlice()
{
    if (ended_)
        return;
    QElapsedTimer slice;
    slice.start();
    const int total = int(pages_.size()) * copies_;
    while (done_ < total && slice.elapsed() < SliceMs) {
        if (done_ > 0 && !printer_.newPage()) {
            finish(Outcome::Failed);
            return;
        }
        // Collated copies repeat the whole run of pages; otherwise each page is repeated.
        const size_t index = printer_.collateCopies() ? size_t(done_) % pages_.size() : size_t(done_ / copies_);
        print_->paintPage(painter_, pages_[index]);
        ++done_;
        if (printer_.printerState() == QPrinter::Error) {
            finish(Outcome::Failed);
            return;
        }
    }
    if (progress_) {
        progress_->setValue(done_);
        if (done_ < total && !progress_->isVisible() && clock_.elapsed() >= ShowProgressAfterMs)
            progress_->show();
    }
    if (done_ < total) {
        QTimer::singleShot(0, this, &PrintRun::paintSlice);
        return;
    }
    ended_ = true;
    const bool ended = painter_.end();
    finish(ended && printer_.printerState() != QPrinter::Error && fileIsWhole() ? Outcome::Printed : Outcome::Failed);
}

void PrintRun::cancel()
{
    if (!ended_)
        finish(stopPainting());
}

PrintRun::Outcome PrintRun::stopPainting()
{
    ended_ = true;
    if (!painter_.isActive())
        return Outcome::Cancelled;
    // Qt's PDF and CUPS engines cannot abort: ending their job sends what was painted.
    const bool aborted = printer_.abort();
    painter_.end();
    if (aborted)
        return Outcome::Cancelled;
    if (!printer_.outputFileName().isEmpty()) {
        QFile::remove(printer_.outputFileName()); // no half file left to pass for the listing
        return Outcome::Cancelled;
    }
    return Outcome::CancelledSent;
}

void PrintRun::finish(Outcome outcome)
{
    if (outcome == Outcome::Failed && !ended_)
        stopPainting();
    ended_ = true;
    if (outcome == Outcome::Failed && !printer_.outputFileName().isEmpty())
        QFile::remove(printer_.outputFileName());
    if (progress_)
        progress_->hide();
    emit finished(outcome);
}

} // namespace printing
