/*
 * Runs a report's work on the may-hang pool and brings its result back to the window's thread. The
 * worker's returned callback goes into the shared State under a lock, with done set. A 20 ms timer
 * polls that State, and after ShowProgressAfterMs it shows a busy dialog with folder and file
 * counts. When done, it runs the callback, emits finished(true) and deletes itself. cancel sets
 * the walk's stop flag, emits finished(false) and deletes the job without waiting for the thread.
 */
#include "reports/report_job.h"
#include "background/may_hang.h"
#include "inherited/errors.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <mutex>
#include <new>

namespace reports {

// Shared with the worker through shared_ptr, so it outlives whichever side ends first.
struct ReportJob::State {
    fs::WalkControl control;
    std::mutex lock;
    bool done = false;
    std::function<void()> answer;
};

ReportJob::ReportJob(QWidget *owner, QString title, Work work)
    : QObject(owner), owner_(owner), title_(std::move(title)), work_(std::move(work)), state_(std::make_shared<State>())
{
    poll_.setInterval(20);
    connect(&poll_, &QTimer::timeout, this, &ReportJob::poll);
}

ReportJob::~ReportJob()
{
    state_->control.stop = true;
    delete progress_.data();
}

void ReportJob::start()
{
    running_ = true;
    clock_.start();
    // On the pool of calls that may never return: a file system that stops answering holds that
    // thread alone, and the window is told by the walk's deadlines or by "Annulla".
    background::mayHangPool()->start([state = state_, work = std::move(work_)] {
        std::function<void()> answer;
        try {
            answer = work(state->control);
        } catch (...) {
            answer = {};
        }
        const std::lock_guard<std::mutex> hold(state->lock);
        state->answer = std::move(answer);
        state->done = true;
    });
    poll_.start();
}

void ReportJob::poll()
{
    std::function<void()> answer;
    bool done = false;
    {
        const std::lock_guard<std::mutex> hold(state_->lock);
        done = state_->done;
        if (done)
            answer = std::move(state_->answer);
        else if (clock_.elapsed() < ShowProgressAfterMs)
            return;
    }
    if (done) {
        end();
        // The answer runs on the window's thread, from the timer.
        if (answer)
            answer();
        emit finished(true);
        deleteLater();
        return;
    }
    if (!progress_) {
        progress_ = new QProgressDialog(owner_);
        progress_->setObjectName(QStringLiteral("ReportProgress"));
        progress_->setWindowTitle(title_);
        progress_->setWindowModality(Qt::WindowModal);
        // A 0 to 0 range shows a busy bar, since the total is not known.
        progress_->setRange(0, 0);
        progress_->setMinimumDuration(0);
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setCancelButtonText(QStringLiteral("Annulla"));
        connect(progress_, &QProgressDialog::canceled, this, &ReportJob::cancel);
        progress_->show();
    }
    // The walk's counters are atomics, read without the lock.
    progress_->setLabelText(QStringLiteral("%1\nCartelle lette: %2 - File: %3")
                                .arg(title_)
                                .arg(state_->control.folders.load())
                                .arg(state_->control.files.load()));
}

void ReportJob::end()
{
    running_ = false;
    poll_.stop();
    if (progress_) {
        // Disconnecting first keeps the dialog's canceled signal from reaching a job that has
        // already ended.
        disconnect(progress_, nullptr, this, nullptr);
        progress_->hide();
        progress_->deleteLater();
    }
}

void ReportJob::cancel()
{
    // After end(), a late cancel does nothing, so finished is emitted only once.
    if (!running_)
        return;
    // The worker is only asked to stop. A thread stuck in the file system stays on the pool,
    // holding the State.
    state_->control.stop = true;
    end();
    emit finished(false);
    deleteLater();
}

} // namespace reports
