#pragma once
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <utility>

// The one way the program runs work off the window's thread: Qt's thread pool runs it with a
// promise, through which it reports progress and learns that it was cancelled; a watcher owned by
// the receiver brings the progress and the end back to the receiver's thread.
namespace background {

template <typename T>
struct Handlers {
    // The promise's progress value, on the receiver's thread.
    std::function<void(int value)> progress;
    // Once the work has returned (also when cancelled: the work itself has ended by then), on the
    // receiver's thread. The watcher that called it is released after it, with deleteLater.
    std::function<void(const QFuture<T> &future)> finished;
};

// Starts `work(QPromise<T> &)` on `pool`, Qt's global pool when null. Nothing reaches a receiver
// that is gone: its watcher goes with it, and the work runs to its end unwatched (cancel the future
// first to make that short). Nobody ever waits for the work on the receiver's thread; the
// application waits for the global pool when it ends (work that may hang runs elsewhere: see
// may_hang.h).
template <typename T, typename Work>
QFuture<T> start(QObject *receiver, Work &&work, Handlers<T> on, QThreadPool *pool = nullptr)
{
    auto *watcher = new QFutureWatcher<T>(receiver);
    if (on.progress)
        QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, receiver, std::move(on.progress));
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, finished = std::move(on.finished)] {
        watcher->deleteLater(); // not inside its own signal
        if (finished)
            finished(watcher->future());
    });
    QFuture<T> future =
        pool ? QtConcurrent::run(pool, std::forward<Work>(work)) : QtConcurrent::run(std::forward<Work>(work));
    watcher->setFuture(future);
    return future;
}

} // namespace background
