#include "file_actions/move_job.h"
#include "background/task.h"
#include "fs/file_ops.h"

#include <QElapsedTimer>
#include <atomic>
#include <new>

namespace file_actions {

// What the work and the job share. The work writes `outcome` before it returns; the job reads it
// only in the watcher's finished(), which comes after.
struct MoveJob::State {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::optional<inherited::DvfError> outcome = inherited::errorFor(inherited::Cause::Cancelled);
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
        QElapsedTimer clock;
        clock.start();
        qint64 lastReport = -1000;
        bool paused = !pauseAfterFirstPiece;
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
            if (!paused) {
                paused = true;
                promise.future().suspend();
            }
            promise.suspendIfRequested(); // waits while paused; a cancel wakes it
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
    future_ = background::start<void>(this, std::move(work), std::move(on));
}

void MoveJob::cancel()
{
    future_.cancel();
}

void MoveJob::resume()
{
    future_.resume();
}

} // namespace file_actions
