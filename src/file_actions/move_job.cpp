#include "file_actions/move_job.h"
#include "background/may_hang.h"
#include "background/task.h"
#include "fs/file_ops.h"

#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <new>

namespace file_actions {

// What the work and the job share. The work writes `outcome` before it returns; the job reads it
// only in the watcher's finished(), which comes after.
struct MoveJob::State {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::optional<inherited::DvfError> outcome = inherited::errorFor(inherited::Cause::Cancelled);
    // A paused copy waits here until resumed or cancelled.
    std::mutex lock;
    std::condition_variable changed;
    bool paused = false;
};

MoveJob::MoveJob(fs::Path from, fs::Path to, QObject *parent)
    : QObject(parent), from_(std::move(from)), to_(std::move(to)), state_(std::make_shared<State>())
{
}

MoveJob::~MoveJob()
{
    cancel();
}

void MoveJob::start(bool pauseAfterFirstPiece)
{
    running_ = true;
    auto work = [state = state_, from = from_, to = to_, pauseAfterFirstPiece](QPromise<void> &promise) {
        // A file system that stops answering holds the copy in the kernel: it runs where nobody
        // waits for it for ever, but the program's end gives it time to remove a half copy.
        const background::ExitGuard guard;
        QElapsedTimer clock;
        clock.start();
        qint64 lastReport = -1000;
        bool pauseDue = pauseAfterFirstPiece;
        promise.setProgressRange(0, 1000);
        fs::CopyControl control;
        control.cancelled = [&promise] { return promise.isCanceled(); };
        control.progress = [&](qint64 done, qint64 total) {
            state->done = done;
            state->total = total;
            // A few reports a second are enough for a progress bar, and the window's queue stays short.
            if (done >= total || clock.elapsed() - lastReport >= 250) {
                lastReport = clock.elapsed();
                promise.setProgressValue(total > 0 ? int(done * 1000 / total) : 0);
            }
            if (std::exchange(pauseDue, false)) {
                std::unique_lock<std::mutex> hold(state->lock);
                state->paused = true;
                state->changed.wait(hold, [&] { return !state->paused || promise.isCanceled(); });
            }
        };
        try {
            fs::moveByCopy(from, to, control);
            state->outcome.reset();
        } catch (const inherited::DvfError &e) {
            state->outcome = e;
        } catch (const std::bad_alloc &) {
            state->outcome = inherited::errorFor(inherited::Cause::OutOfMemory);
        } catch (...) {
            state->outcome = inherited::errorFor(inherited::Cause::Unexpected);
        }
    };
    background::Handlers<void> on;
    on.progress = [this](int) { emit progress(state_->done, state_->total); };
    on.finished = [this](const QFuture<void> &) {
        running_ = false;
        emit finished(state_->outcome);
    };
    future_ = background::start<void>(this, std::move(work), std::move(on), background::mayHangPool());
}

void MoveJob::cancel()
{
    future_.cancel();
    const std::lock_guard<std::mutex> hold(state_->lock);
    state_->changed.notify_all(); // a paused copy hears it
}

void MoveJob::resume()
{
    const std::lock_guard<std::mutex> hold(state_->lock);
    state_->paused = false;
    state_->changed.notify_all();
}

} // namespace file_actions
