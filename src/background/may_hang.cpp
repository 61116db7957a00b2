#include "background/may_hang.h"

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

Wait::Wait(QObject *receiver, const Limits &limits, std::function<void()> slow, std::function<void()> expired)
    : QObject(receiver), expired_(std::move(expired))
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
    slowTimer_.stop();
    deadline_.stop();
    deleteLater();
}

} // namespace background
