#include "printing/print_run.h"

#ifndef Q_OS_WIN
#include "printing/print_spool.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace printing {

std::vector<int> chosenPages(int pageCount, int fromPage, int toPage, bool lastFirst)
{
    int first = 0, last = pageCount - 1;
    if (fromPage > 0 || toPage > 0) {
        first = std::max(0, fromPage - 1);
        last = std::min(last, toPage > 0 ? toPage - 1 : last);
    }
    std::vector<int> pages;
    for (int p = first; p <= last; ++p)
        pages.push_back(p);
    if (lastFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

PrintRun::PrintRun(QPrinter &printer, std::shared_ptr<const ListingPrint> print, std::vector<int> pages,
                   QWidget *dialogParent, QString stagingFolder)
    : printer_(printer), print_(std::move(print)), pages_(std::move(pages)), stagingFolder_(std::move(stagingFolder))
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

bool PrintRun::openTarget()
{
    const QString name = printer_.outputFileName();
    if (printer_.outputFormat() == QPrinter::PdfFormat && !name.isEmpty()) {
        const QFileInfo info(name);
        if (info.exists() && !info.isFile()) {
            // A device or a pipe is written into; it is never replaced nor removed.
            target_ = Target::FileInPlace;
            auto *file = new QFile(name);
            file_.reset(file);
            if (!file->open(QIODevice::WriteOnly))
                return false;
        } else {
            target_ = Target::File;
            auto *file = new QSaveFile(name);
            file_.reset(file);
            if (!file->open(QIODevice::WriteOnly))
                return false;
        }
        writer_ = std::make_unique<QPdfWriter>(file_.get());
        writer_->setPdfVersion(printer_.pdfVersion());
        writer_->setResolution(printer_.resolution());
        writer_->setPageLayout(printer_.pageLayout());
        writer_->setTitle(printer_.docName());
        writer_->setCreator(printer_.creator());
        return painter_.begin(writer_.get());
    }
#ifndef Q_OS_WIN
    if (printer_.outputFormat() == QPrinter::NativeFormat && name.isEmpty()) {
        // Qt's CUPS engine sends what was painted even when told to abort: the job is painted
        // into a file of our own (CUPS's engine with all its choices), then handed to the queue.
        target_ = Target::Queue;
        const QString folder = stagingFolder_.isEmpty() ? QDir::tempPath() : stagingFolder_;
        job_ = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("stampa-XXXXXX.job")));
        if (!job_->open())
            return false;
        job_->close();
        printer_.setOutputFileName(job_->fileName());
        if (painter_.begin(&printer_))
            return true;
        printer_.setOutputFileName(QString());
        return false;
    }
#endif
    target_ = Target::Printer;
    return painter_.begin(&printer_);
}

bool PrintRun::deviceFailed() const
{
    if (file_)
        return file_->error() != QFileDevice::NoError;
    return printer_.printerState() == QPrinter::Error;
}

bool PrintRun::commit()
{
    switch (target_) {
    case Target::Printer: return printer_.printerState() != QPrinter::Error;
    case Target::File: {
        auto *file = static_cast<QSaveFile *>(file_.get());
        writer_.reset();
        // A write that failed (a full disk) fails the commit: the old file stays. So does one the
        // system took only in part, which Qt's buffer lets pass: the file must hold every byte.
        const bool whole = file->flush() && file->size() == file->pos();
        if (!whole)
            file->cancelWriting();
        const bool ok = whole && file->commit();
        file_.reset();
        return ok;
    }
    case Target::FileInPlace: {
        writer_.reset();
        const bool ok = file_->error() == QFileDevice::NoError && file_->flush();
        file_.reset();
        return ok;
    }
    case Target::Queue: {
#ifndef Q_OS_WIN
        printer_.setOutputFileName(QString());
        if (printer_.printerState() == QPrinter::Error)
            return false;
        failure_ = submitToQueue(printer_, job_->fileName());
        job_.reset();
        return failure_.isEmpty();
#else
        return false; // a Windows printer is painted on directly
#endif
    }
    }
    return false;
}

void PrintRun::discard()
{
    writer_.reset();
    if (target_ == Target::File && file_)
        static_cast<QSaveFile *>(file_.get())->cancelWriting();
    file_.reset(); // an uncommitted save leaves the chosen file as it was
    if (target_ == Target::Queue) {
        printer_.setOutputFileName(QString());
        job_.reset(); // removed with its object
    }
}

PrintRun::~PrintRun()
{
    if (!ended_)
        stopPainting();
    delete progress_;
}

bool PrintRun::start()
{
    if (pages_.empty() || !openTarget()) {
        ended_ = true;
        discard();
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
        auto *device = static_cast<QPagedPaintDevice *>(painter_.device());
        if (done_ > 0 && !device->newPage()) {
            finish(Outcome::Failed);
            return;
        }
        // Collated copies repeat the whole run of pages; otherwise each page is repeated.
        const size_t index = printer_.collateCopies() ? size_t(done_) % pages_.size() : size_t(done_ / copies_);
        print_->paintPage(painter_, pages_[index]);
        ++done_;
        if (deviceFailed()) {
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
    if (ended && commit()) {
        finish(Outcome::Printed);
        return;
    }
    discard();
    finish(Outcome::Failed);
}

void PrintRun::cancel()
{
    if (!ended_)
        finish(stopPainting());
}

PrintRun::Outcome PrintRun::stopPainting()
{
    ended_ = true;
    if (!painter_.isActive()) {
        discard();
        return Outcome::Cancelled;
    }
    if (target_ != Target::Printer) {
        painter_.end(); // into our own file, which goes
        discard();
        return Outcome::Cancelled;
    }
    const bool aborted = printer_.abort();
    painter_.end();
    return aborted ? Outcome::Cancelled : Outcome::CancelledSent;
}

void PrintRun::finish(Outcome outcome)
{
    if (outcome == Outcome::Failed && !ended_)
        stopPainting();
    ended_ = true;
    if (progress_)
        progress_->hide();
    emit finished(outcome);
}

} // namespace printing
