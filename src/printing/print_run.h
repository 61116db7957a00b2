#pragma once
// One print job of a laid-out listing, painted a few pages at a time from the event loop, so
// that the window goes on answering; after half a second a progress dialog offers "Annulla".
#include "printing/listing_print.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPainter>
#include <QPointer>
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
        Cancelled, // stopped by the user: nothing was sent, or the file was removed
        CancelledSent, // stopped, but the printer took the pages made so far (it cannot abort)
        Failed, // the printer could not start or failed on the way; nothing is claimed printed
    };
    Q_ENUM(Outcome)

    // The pages (0-based) to print, in order; copies the printer cannot make itself are made here.
    PrintRun(QPrinter &printer, std::shared_ptr<const ListingPrint> print, std::vector<int> pages,
             QWidget *dialogParent);
    ~PrintRun() override;

    // Starts painting; false (and nothing else happens) when the printer cannot start a job.
    bool start();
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
    Outcome stopPainting();
    bool fileIsWhole() const; // ends the job, withdrawing what can be withdrawn

    QPrinter &printer_;
    std::shared_ptr<const ListingPrint> print_;
    std::vector<int> pages_;
    int copies_ = 1;
    int done_ = 0; // pages painted, copies counted
    QPainter painter_;
    QPointer<QProgressDialog> progress_;
    bool ended_ = false;
    QElapsedTimer clock_; // since the job started
};

// The 0-based pages a print dialog's choice names: all, or "from" to "to" (1-based, 0 for none
// chosen), within the pages there are.
std::vector<int> chosenPages(int pageCount, int fromPage, int toPage);

} // namespace printing
