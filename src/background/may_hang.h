#pragma once
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Calls that may never return: a file system that stops answering (a network share whose server
// has gone) holds every call into it in the kernel, for ever. Such a call runs on a pool of its
// own, which nobody waits for, and its caller waits for it only as long as it chooses.
namespace background {

// The pool for calls that may never return. Its threads are never joined, not even when the
// program ends: a call stuck in the kernel cannot hold the exit.
QThreadPool *mayHangPool();

// Held by work on mayHangPool() that must finish what it started (a copy to remove) even when the
// window is gone: the program's end waits for such work, but only so long.
class ExitGuard {
public:
    ExitGuard();
    ~ExitGuard();
    ExitGuard(const ExitGuard &) = delete;
    ExitGuard &operator=(const ExitGuard &) = delete;
};
// Waits until no ExitGuard is held, or `ms` have passed; false then.
bool waitForGuardedWork(int ms);

namespace detail {

// The result of a call that runs elsewhere, handed over once.
template <typename T>
struct Pending {
    std::mutex lock;
    std::condition_variable finished;
    std::optional<T> value;
    void set(T result)
    {
        const std::lock_guard<std::mutex> hold(lock);
        value.emplace(std::move(result));
        finished.notify_all();
    }
    // The result, once it is there, waited for `ms` at most; nothing before.
    std::optional<T> takeWithin(int ms)
    {
        std::unique_lock<std::mutex> hold(lock);
        finished.wait_for(hold, std::chrono::milliseconds(ms), [this] { return value.has_value(); });
        return std::exchange(value, std::nullopt);
    }
};

} // namespace detail

// Runs `work` on a thread of its own and waits for it `ms` at most: its result, or nothing when it
// has not returned by then (the thread is then left to itself). Needs no event loop: for the
// start, before the application is made. `work` must not throw.
template <typename T>
std::optional<T> callWithin(int ms, std::function<T()> work)
{
    auto pending = std::make_shared<detail::Pending<T>>();
    std::thread([pending, work = std::move(work)] { pending->set(work()); }).detach();
    return pending->takeWithin(ms);
}

// A wait for a call that may never return.
struct Limits {
    int atOnceMs = 50; // an answer this quick is taken before the call returns: no frame goes empty
    int slowMs = 500; // after this the caller is told that it waits, to show it
    int deadlineMs = 10000; // after this the call is abandoned
};

// The caller's side of a wait that goes on after the call returned: cancel() abandons the call
// as the deadline does. It goes with its receiver, and deletes itself once over.
class Wait : public QObject {
    Q_OBJECT
public:
    Wait(QObject *receiver, const Limits &limits, std::function<void()> slow, std::function<void()> expired);
    // Abandons the call: `expired` runs, the answer is dropped.
    void cancel() { expire(); }
    // Abandons the call without a word: for a caller that no longer wants its answer.
    void drop();
    bool isOver() const { return over_; }
    // Runs `deliver` now unless the wait is already over; ends the wait.
    void answer(const std::function<void()> &deliver);

private:
    void expire();
    void end();
    bool over_ = false;
    QTimer slowTimer_;
    QTimer deadline_;
    std::function<void()> expired_;
};

template <typename T>
struct Answer {
    std::function<void(T)> done; // the call's result
    std::function<void()> slow; // the call has taken slowMs: show that it waits
    std::function<void()> expired; // abandoned: deadline or cancel()
};

// Runs `work` on mayHangPool(). When it returns within limits.atOnceMs, `done` runs before this
// returns, and the result is null; otherwise the wait goes on with `receiver`, which the result
// names. `work` must not throw.
template <typename T>
Wait *callMayHang(QObject *receiver, std::function<T()> work, Answer<T> answer, const Limits &limits = {})
{
    auto pending = std::make_shared<detail::Pending<T>>();
    QFuture<void> future =
        QtConcurrent::run(mayHangPool(), [pending, work = std::move(work)] { pending->set(work()); });
    if (std::optional<T> value = pending->takeWithin(limits.atOnceMs)) {
        if (answer.done)
            answer.done(std::move(*value));
        return nullptr;
    }
    auto *wait = new Wait(receiver, limits, std::move(answer.slow), std::move(answer.expired));
    auto *watcher = new QFutureWatcher<void>(wait);
    QObject::connect(watcher, &QFutureWatcherBase::finished, wait, [wait, pending, done = std::move(answer.done)] {
        wait->answer([&] {
            if (std::optional<T> value = pending->takeWithin(0); value && done)
                done(std::move(*value));
        });
    });
    watcher->setFuture(future);
    return wait;
}

} // namespace background
