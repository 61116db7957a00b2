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

// The lanes that have work: the job under way, then those queued behind it.
struct LaneState {
    std::optional<LaneJob> running;
    std::deque<LaneJob> queued;
};
std::mutex lanesLock;
std::map<QByteArray, LaneState> lanes;

// A lane's thread: its jobs one after another, until none is left. A job nobody waits for any more
// is not run.
void runLane(const QByteArray &key)
{
    for (;;) {
        LaneJob job;
        {
            const std::lock_guard<std::mutex> hold(lanesLock);
            LaneState &lane = lanes[key];
            if (lane.queued.empty()) {
                lanes.erase(key);
                return;
            }
            job = std::move(lane.queued.front());
            lane.queued.pop_front();
            lane.running = job;
        }
        const bool run = job.wanted();
        if (run)
            job.run();
        {
            const std::lock_guard<std::mutex> hold(lanesLock);
            lanes[key].running.reset(); // no one joins it from now on
        }
        if (run)
            job.deliver();
    }
}

} // namespace

void enqueue(const QByteArray &key, LaneJob job, const std::function<void(const std::shared_ptr<void> &)> &join)
{
    const std::lock_guard<std::mutex> hold(lanesLock);
    const bool idle = !lanes.contains(key);
    LaneState &lane = lanes[key];
    if (!job.what.isEmpty()) {
        if (lane.running && lane.running->what == job.what) {
            join(lane.running->callers);
            return;
        }
        for (const LaneJob &queued : lane.queued) {
            if (queued.what == job.what) {
                join(queued.callers);
                return;
            }
        }
    }
    lane.queued.push_back(std::move(job));
    if (idle)
        mayHangPool()->start([key] { runLane(key); });
}

int busyLanes()
{
    const std::lock_guard<std::mutex> hold(lanesLock);
    return int(lanes.size());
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
