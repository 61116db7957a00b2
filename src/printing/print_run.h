#pragma once
// One print job of a laid-out listing, painted a few pages at a time from the event loop, so
// that the window goes on answering; after half a second a progress dialog offers "Annulla".
// Only a whole job reaches its destination: a PDF is written beside the chosen file and renamed
// over it at the end, a CUPS job is handed to the queue once painted; a cancel or a failure
// leaves what was there before.
#include "printing/listing_print.h"

#include <QElapsedTimer>
#include <QFileDevice>
#include <QObject>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTemporaryFile>
#include <memory>
#include <vector>

class QPrinter;
class QProgressDialog;
class QWidget;

namespace printing {

class PrintRun : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Printed, // every page went to the printer or the file
        Cancelled, // stopped by the user: nothing was sent, the chosen file is as it was
        CancelledSent, // stopped, but the printer took the pages made so far (it cannot abort)
        Failed, // the printer could not start or failed on the way; nothing is claimed printed
    };
    Q_ENUM(Outcome)

    // The pages (0-based) to print, in order; copies the printer cannot make itself are made here.
    PrintRun(QPrinter &printer, std::shared_ptr<const ListingPrint> print, std::vector<int> pages,
             QWidget *dialogParent, QString stagingFolder = {});
    ~PrintRun() override;

    // Starts painting; false (and nothing else happens) when the printer cannot start a job.
    bool start();
    // Why the job could not start or failed, when something more than the printer's error is known.
    const QString &failure() const { return failure_; }
    void cancel();
    int pagesDone() const { return done_; }
    // How long the window may wait between two slices of painting, in ms.
    static constexpr int SliceMs = 25;
    static constexpr int ShowProgressAfterMs = 500;

signals:
    void finished(printing::PrintRun::Outcome outcome);

private:
    void paintSlice();
    void finish(Outcome outcome);
    Outcome stopPainting(); // ends the job, withdrawing what can be withdrawn
    bool openTarget();
    bool deviceFailed() const;
    bool commit(); // the whole job to its destination
    void discard(); // nothing of the job reaches its destination

    enum class Target {
        Printer, // painted on the printer itself, withdrawn by its abort (Windows)
        File, // a PDF written beside the chosen file, renamed over it when whole
        FileInPlace, // a PDF written into what stands at the name (a device or a pipe), never removed
        Queue, // a PDF of our own, handed to the CUPS queue when whole
    };

    QPrinter &printer_;
    std::shared_ptr<const ListingPrint> print_;
    std::vector<int> pages_;
    int copies_ = 1;
    int done_ = 0; // pages painted, copies counted
    Target target_ = Target::Printer;
    QString stagingFolder_;
    std::unique_ptr<QFileDevice> file_; // File, FileInPlace
    std::unique_ptr<QPdfWriter> writer_; // File, FileInPlace
    std::unique_ptr<QTemporaryFile> job_; // Queue
    QString failure_;
    QPainter painter_;
    QPointer<QProgressDialog> progress_;
    bool ended_ = false;
    QElapsedTimer clock_; // since the job started
};

// The 0-based pages a print dialog's choice names: all, or "from" to "to" (1-based, 0 for none
// chosen), within the pages there are; last first when `lastFirst`.
std::vector<int> chosenPages(int pageCount, int fromPage, int toPage, bool lastFirst = false);

} // namespace printing
