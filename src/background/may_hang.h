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

// Where a call may hang, and what it may wait behind: the volumes of every path it touches (a
// rename names its source's and its target's). While those volumes answer, a call runs at once on
// a thread of its own, side by side with any other. Once a call on some of them has not answered
// within its deadline (or a few calls there are all slow), later calls that touch those volumes
// queue behind it and run on its thread, one after another, once it comes free: a volume that
// stops answering holds a bounded number of threads however often it is asked, and never holds a
// call that does not touch it. A call the same as one queued or under way (the same
// `what`, not empty) takes that call's answer instead of running again.
struct Lane {
    std::vector<QByteArray> volumes; // fs::volumeKey of each path the call touches
    QByteArray what; // the call and the paths it names; empty: never joined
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

// One call: runs the work once (unless nobody waits for it any more by the time it would start),
// then, once no caller can join it any more, hands the answer to every caller.
struct LaneJob {
    QByteArray what;
    std::vector<QByteArray> volumes;
    int atOnceMs = 0; // a call that has run this long counts as slow
    int deadlineMs = 0; // a call that has run this long means its volumes do not answer
    std::function<bool()> wanted;
    std::function<void()> run;
    std::function<void()> deliver;
    std::shared_ptr<void> callers; // Callers<T>, for a later call of the same `what`
};

// Starts `job` now, or queues it behind a call that does not answer on its volumes. When a
// job of the same `what` is queued or under way, `join` is given its callers instead (under the
// scheduler's lock, the one under which a queued job is found unwanted and dropped), and `job` is
// dropped.
void enqueue(LaneJob job, const std::function<void(const std::shared_ptr<void> &)> &join);
// How many threads the calls hold now.
int busyLanes();
// How many slow calls run side by side on the same volumes before later ones queue.
constexpr int SlowCallsPerVolume = 4;
// For tests: runs on a call's thread each time a queued call is found unwanted and dropped, after
// the lock is let go.
void setDroppedHook(std::function<void()> hook);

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
    job.volumes = lane.volumes;
    job.atOnceMs = limits.atOnceMs;
    job.deadlineMs = limits.deadlineMs;
    job.wanted = [callers] { return callers->anyWanted(); };
    job.run = [callers, work = std::move(work)] { callers->answer.emplace(work()); };
    job.deliver = [callers] { callers->deliver(); };
    job.callers = callers;
    detail::enqueue(std::move(job), [me](const std::shared_ptr<void> &other) {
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
