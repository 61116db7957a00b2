#include "background/may_hang.h"

#include <deque>
#include <map>

namespace background {

QThreadPool *mayHangPool()
{
    // Never deleted: deleting a pool waits for its threads, and a stuck one never ends. Each
    // stuck call keeps one thread; the cap only guards against a runaway.
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(256);
        return p;
    }();
    return pool;
}

namespace detail {

namespace {

using Clock = std::chrono::steady_clock;

struct Job {
    LaneJob call;
    Clock::time_point started;
};
using JobPtr = std::shared_ptr<Job>;

// One thread's work: the call it runs, then those queued behind it.
struct ThreadLane {
    JobPtr current;
    std::deque<JobPtr> queued;
};
using LanePtr = std::shared_ptr<ThreadLane>;

std::mutex lock;
std::vector<LanePtr> lanes;
std::map<QByteArray, JobPtr> joinable; // by `what`: queued or under way
std::function<void()> droppedHook;

// Whether every volume of `inner` is one of `outer`'s: a call held there may be what holds `outer`.
bool within(const std::vector<QByteArray> &inner, const std::vector<QByteArray> &outer)
{
    return std::all_of(inner.begin(), inner.end(),
                       [&](const QByteArray &v) { return std::find(outer.begin(), outer.end(), v) != outer.end(); });
}

// The lane a new call on `volumes` must queue on, or null when it may start at once: a call there
// that has passed its deadline, calls already queued there, or a few calls there all slow. A call
// that also touches another volume (a rename onto a share) says nothing of a call that does not:
// a stuck rename onto a dead share never holds a read of its healthy source folder.
ThreadLane *laneToQueueOn(const std::vector<QByteArray> &volumes, Clock::time_point now)
{
    int slow = 0;
    ThreadLane *slowest = nullptr;
    Clock::duration longest{};
    for (const LanePtr &lane : lanes) {
        for (const JobPtr &queued : lane->queued)
            if (within(queued->call.volumes, volumes))
                return lane.get();
        const JobPtr &running = lane->current;
        if (!running || !within(running->call.volumes, volumes))
            continue;
        const Clock::duration ran = now - running->started;
        if (ran >= std::chrono::milliseconds(running->call.deadlineMs))
            return lane.get();
        if (ran >= std::chrono::milliseconds(running->call.atOnceMs)) {
            ++slow;
            if (ran >= longest) {
                longest = ran;
                slowest = lane.get();
            }
        }
    }
    return slow >= SlowCallsPerVolume ? slowest : nullptr;
}

void forget(const JobPtr &job)
{
    if (job->call.what.isEmpty())
        return;
    const auto it = joinable.find(job->call.what);
    if (it != joinable.end() && it->second == job)
        joinable.erase(it);
}

// A thread's life: its call, then the calls queued behind it, until none is left. A queued call
// nobody waits for any more is dropped under the lock a caller joins under: none is joined once
// dropped, and none is dropped once joined.
void runLane(const LanePtr &lane)
{
    JobPtr job = lane->current;
    while (job) {
        job->call.run();
        JobPtr next;
        int dropped = 0;
        std::function<void()> hook;
        {
            const std::lock_guard<std::mutex> hold(lock);
            forget(job); // no one joins it from now on
            while (!lane->queued.empty() && !next) {
                JobPtr queued = std::move(lane->queued.front());
                lane->queued.pop_front();
                if (queued->call.wanted()) {
                    next = std::move(queued);
                    next->started = Clock::now();
                } else {
                    forget(queued);
                    ++dropped;
                }
            }
            lane->current = next;
            if (!next)
                std::erase(lanes, lane);
            hook = droppedHook;
        }
        job->call.deliver();
        for (; hook && dropped > 0; --dropped)
            hook();
        job = std::move(next);
    }
}

} // namespace

void enqueue(LaneJob call, const std::function<void(const std::shared_ptr<void> &)> &join)
{
    const std::lock_guard<std::mutex> hold(lock);
    if (!call.what.isEmpty()) {
        if (const auto it = joinable.find(call.what); it != joinable.end()) {
            join(it->second->call.callers);
            return;
        }
    }
    auto job = std::make_shared<Job>();
    job->call = std::move(call);
    if (!job->call.what.isEmpty())
        joinable[job->call.what] = job;
    const Clock::time_point now = Clock::now();
    if (ThreadLane *behind = laneToQueueOn(job->call.volumes, now)) {
        behind->queued.push_back(job); // run by that lane's thread once it comes free
        return;
    }
    job->started = now;
    auto lane = std::make_shared<ThreadLane>();
    lane->current = job;
    lanes.push_back(lane);
    mayHangPool()->start([lane] { runLane(lane); });
}

int busyLanes()
{
    const std::lock_guard<std::mutex> hold(lock);
    return int(lanes.size());
}

void setDroppedHook(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> hold(lock);
    droppedHook = std::move(hook);
}

} // namespace detail

namespace {
std::mutex guardLock;
std::condition_variable guardsGone;
int guards = 0;
} // namespace

ExitGuard::ExitGuard()
{
    const std::lock_guard<std::mutex> hold(guardLock);
    ++guards;
}

ExitGuard::~ExitGuard()
{
    const std::lock_guard<std::mutex> hold(guardLock);
    if (--guards == 0)
        guardsGone.notify_all();
}

bool waitForGuardedWork(int ms)
{
    std::unique_lock<std::mutex> hold(guardLock);
    return guardsGone.wait_for(hold, std::chrono::milliseconds(ms), [] { return guards == 0; });
}

Wait::Wait(QObject *receiver, const Limits &limits, std::function<void()> slow, std::function<void()> expired,
           std::shared_ptr<std::atomic<bool>> wanted)
    : QObject(receiver), expired_(std::move(expired)), wanted_(std::move(wanted))
{
    slowTimer_.setSingleShot(true);
    deadline_.setSingleShot(true);
    connect(&slowTimer_, &QTimer::timeout, this, [this, slow = std::move(slow)] {
        if (!over_ && slow)
            slow();
    });
    connect(&deadline_, &QTimer::timeout, this, &Wait::expire);
    slowTimer_.start(qMax(0, limits.slowMs - limits.atOnceMs));
    deadline_.start(qMax(0, limits.deadlineMs - limits.atOnceMs));
}

void Wait::drop()
{
    end();
}

void Wait::answer(const std::function<void()> &deliver)
{
    if (over_)
        return;
    end();
    deliver();
}

void Wait::expire()
{
    if (over_)
        return;
    end();
    if (expired_)
        expired_();
}

void Wait::end()
{
    over_ = true;
    if (wanted_)
        *wanted_ = false;
    slowTimer_.stop();
    deadline_.stop();
    deleteLater();
}

} // namespace background
