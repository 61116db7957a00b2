#pragma once
#include <QByteArray>
#include <QFuture>
#include <QPromise>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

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
    // `wanted`, when given, turns false once the wait is over, for the call's own thread to see.
    Wait(QObject *receiver, const Limits &limits, std::function<void()> slow, std::function<void()> expired,
         std::shared_ptr<std::atomic<bool>> wanted = {});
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
    std::shared_ptr<std::atomic<bool>> wanted_;
};

template <typename T>
struct Answer {
    std::function<void(T)> done; // the call's result
    std::function<void()> slow; // the call has taken slowMs: show that it waits
    std::function<void()> expired; // abandoned: deadline or cancel()
};

// Where a call goes on mayHangPool(). Calls of one lane run one after another, on one thread at
// most: a folder that stops answering holds one thread, however often it is asked meanwhile. A
// call that is the very one already queued or under way on its lane (the same `what`, not empty)
// takes that call's answer instead of running again.
struct Lane {
    QByteArray key; // the folder the call works in, for one
    QByteArray what; // what the call does there; empty: never joined
};

namespace detail {

// The callers of one run of a call, each with its own result and signal.
template <typename T>
struct Callers {
    struct Caller {
        std::shared_ptr<Pending<T>> pending;
        std::shared_ptr<QPromise<void>> done; // finished once `pending` holds the answer
        std::shared_ptr<std::atomic<bool>> wanted; // false once the caller's wait is over
    };
    std::mutex lock;
    std::vector<Caller> list;
    std::optional<T> answer;
    bool anyWanted()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return std::any_of(list.begin(), list.end(), [](const Caller &c) { return c.wanted->load(); });
    }
    void deliver()
    {
        const std::lock_guard<std::mutex> hold(lock);
        for (Caller &c : list) {
            c.pending->set(*answer);
            c.done->finish();
        }
    }
};

// One call on a lane: runs the work once (unless nobody waits for it any more), then, once it is
// off the lane, hands the answer to every caller.
struct LaneJob {
    QByteArray what;
    std::function<bool()> wanted;
    std::function<void()> run;
    std::function<void()> deliver;
    std::shared_ptr<void> callers; // Callers<T>, for a later call of the same `what`
};

// Queues `job` on the lane `key`, whose thread starts when the lane is idle. When a job of the same
// `what` is queued or under way there, `join` is given its callers instead (under the lane's lock),
// and `job` is dropped.
void enqueue(const QByteArray &key, LaneJob job, const std::function<void(const std::shared_ptr<void> &)> &join);
// How many lanes have a thread now.
int busyLanes();

} // namespace detail

// Runs `work` on mayHangPool(), on `lane`. When it answers within limits.atOnceMs, `done` runs
// before this returns, and the result is null; otherwise the wait goes on with `receiver`, which
// the result names. `work` must not throw.
template <typename T>
Wait *callMayHang(QObject *receiver, std::function<T()> work, Answer<T> answer, const Limits &limits, const Lane &lane)
{
    using Caller = typename detail::Callers<T>::Caller;
    Caller me{std::make_shared<detail::Pending<T>>(), std::make_shared<QPromise<void>>(),
              std::make_shared<std::atomic<bool>>(true)};
    me.done->start();
    QFuture<void> future = me.done->future();
    auto callers = std::make_shared<detail::Callers<T>>();
    callers->list.push_back(me);
    detail::LaneJob job;
    // The type is part of what is joined: only a call of the same result takes another's.
    job.what = lane.what.isEmpty() ? QByteArray() : QByteArray(typeid(T).name()) + '\0' + lane.what;
    job.wanted = [callers] { return callers->anyWanted(); };
    job.run = [callers, work = std::move(work)] { callers->answer.emplace(work()); };
    job.deliver = [callers] { callers->deliver(); };
    job.callers = callers;
    detail::enqueue(lane.key, std::move(job), [me](const std::shared_ptr<void> &other) {
        auto *joined = static_cast<detail::Callers<T> *>(other.get());
        const std::lock_guard<std::mutex> hold(joined->lock);
        joined->list.push_back(me);
    });
    if (std::optional<T> value = me.pending->takeWithin(limits.atOnceMs)) {
        *me.wanted = false;
        if (answer.done)
            answer.done(std::move(*value));
        return nullptr;
    }
    auto *wait = new Wait(receiver, limits, std::move(answer.slow), std::move(answer.expired), me.wanted);
    auto *watcher = new QFutureWatcher<void>(wait);
    QObject::connect(watcher, &QFutureWatcherBase::finished, wait,
                     [wait, pending = me.pending, done = std::move(answer.done)] {
                         wait->answer([&] {
                             if (std::optional<T> value = pending->takeWithin(0); value && done)
                                 done(std::move(*value));
                         });
                     });
    watcher->setFuture(future);
    return wait;
}

} // namespace background
