#include "navigation/folder_watch.h"
#include "fs/tree_walk.h"
#include "navigation/subtree_watch.h"
#include "fs/paths.h"
#include "fs/volumes.h"
#include "inherited/errors.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QThread>
#include <climits>
#include <optional>
#include <utility>

namespace navigation {

namespace {

// A set of names in a few integers, the same in any order: two sets that differ almost surely
// differ here, and no names are held to find it.
struct Fingerprint {
    quint64 count = 0;
    quint64 sum = 0;
    quint64 mixed = 0;
    void add(QByteArrayView name)
    {
        ++count;
        sum += quint64(qHash(name, size_t(0x9E3779B97F4A7C15ULL)));
        mixed ^= quint64(qHash(name, size_t(0xC2B2AE3D27D4EB4FULL)));
    }
    bool operator==(const Fingerprint &o) const { return count == o.count && sum == o.sum && mixed == o.mixed; }
};

} // namespace

namespace detail {

void WatchRelay::watchOnly(const QStringList &paths, quint64 ticket, bool subtree)
{
    delete std::exchange(subtree_, nullptr);
    if (subtree && !paths.isEmpty()) {
        const QString top = paths.first();
        subtree_ = watchSubtree(top, this, [this, top] { emit changed(top); });
    }
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
            emit changed(path);
            // Qt lets go of a folder that is removed: known here, said to the window's side.
            if (!watcher_->directories().contains(path))
                emit lost(path);
        });
    }
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    const QStringList failed = paths.isEmpty() ? QStringList() : watcher_->addPaths(paths);
    emit watching(ticket, !paths.isEmpty() && !failed.contains(paths.first()), int(failed.size()));
}

} // namespace detail

FolderWatch::FolderWatch(QObject *parent, Scanner scanner, int settleMs, const background::Limits &limits)
    : QObject(parent), scanner_(std::move(scanner)), limits_(limits)
{
    if (!scanner_)
        scanner_ = fs::scanFileNames;
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, [this] { look(); });
    // A watch that is not set by the deadline is given up, with its thread: later watches get a
    // thread of their own.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        abandonThread(true);
        ticket_++;
        state_ = State::Stuck;
        stuckFolder_ = folder_;
    });
}

FolderWatch::~FolderWatch()
{
    dropThread(false);
    // Threads let go earlier that have ended, or end within a moment, go now: no event loop may
    // come to delete them. One still held is left to itself, as ever.
    const QDeadlineTimer moment(50);
    for (const QPointer<QThread> &thread : std::as_const(leftThreads_))
        if (thread && thread->wait(moment))
            delete thread.data();
}

void FolderWatch::abandonThread(bool held)
{
    const QByteArray volume = threadVolume_;
    QThread *thread = thread_;
    dropThread(true);
    if (!thread || !held)
        return;
    ++heldVolumes_[volume];
    connect(thread, &QThread::finished, this, [this, volume] {
        if (--heldVolumes_[volume] > 0)
            return;
        heldVolumes_.remove(volume);
        // The volume answers again: the folder whose watch was given up there is watched now.
        if (state_ == State::Stuck && !folder_.isEmpty() && fs::volumeKey(folder_) == volume) {
            stuckFolder_.clear();
            firstLookDue_ = true;
            setWatches(folder_);
        }
    });
}

void FolderWatch::dropThread(bool stuck)
{
    // A watch still being set may be one that never will be: it is given a moment, not more.
    const int grace = deadline_.isActive() ? 200 : 1000;
    deadline_.stop();
    if (!thread_)
        return;
    disconnect(relay_, nullptr, this, nullptr);
    QThread *thread = std::exchange(thread_, nullptr);
    QMetaObject::invokeMethod(relay_, [relay = relay_, thread] {
        delete relay; // and its watcher, on the thread that made it
        thread->quit();
    });
    relay_ = nullptr;
    if (state_ != State::Stuck)
        state_ = State::Idle;
    // A thread that answers ends at once and goes; one held by a folder that stopped answering is
    // left to itself, and goes if it ever ends.
    if (!stuck && thread->wait(QDeadlineTimer(grace))) {
        delete thread;
    } else {
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        leftThreads_.removeIf([](const QPointer<QThread> &t) { return t.isNull(); });
        leftThreads_.append(thread);
    }
}

void FolderWatch::setWatches(const fs::Path &folder)
{
    const QByteArray volume = folder.isEmpty() ? QByteArray() : fs::volumeKey(folder);
    // The last request has not answered: its thread may be held by a volume that stopped
    // answering, and a request for another volume does not wait behind it. That volume counts as
    // held only once the request has waited longer than a healthy one would.
    if (state_ == State::Setting && thread_ && volume != threadVolume_)
        abandonThread(requestedAt_.isValid() && requestedAt_.elapsed() >= limits_.slowMs);
    if (folder.isEmpty() && !thread_) {
        deadline_.stop();
        ++ticket_;
        state_ = State::Idle; // nothing to let go of
        return;
    }
    if (!volume.isEmpty() && heldVolumes_.contains(volume)) {
        // A thread of ours is still held there: no other is sent after it.
        deadline_.stop();
        ++ticket_;
        state_ = State::Stuck;
        stuckFolder_ = folder;
        return;
    }
    if (!thread_) {
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("dravina-watch"));
        relay_ = new detail::WatchRelay;
        relay_->moveToThread(thread_);
        connect(relay_, &detail::WatchRelay::changed, this, &FolderWatch::changeIn);
        // A folder made again under the name gets a watch of its own, and is looked at.
        connect(relay_, &detail::WatchRelay::lost, this, [this](const QString &path) {
            if (path != fs::textOf(folder_) || state_ == State::Setting)
                return;
            firstLookDue_ = true;
            setWatches(folder_);
        });
        connect(relay_, &detail::WatchRelay::watching, this, [this](quint64 ticket, bool folderWatched, int failed) {
            if (ticket != ticket_)
                return;
            if (folderWatched && failed > 0 && !saidPartial_) {
                saidPartial_ = true;
                emit notAllWatched();
            }
            deadline_.stop();
            state_ = folderWatched ? State::Watching : State::Idle;
            lookIfDue();
        });
        thread_->start();
    }
    const quint64 ticket = ++ticket_;
    threadVolume_ = volume;
    requestedAt_.start();
    state_ = State::Setting;
    // The folder, and the folder above it, where its renaming away shows. Not on Windows, where a
    // watched folder keeps the folders above it from being renamed: there the watch of the folder
    // itself is all.
    QStringList paths;
    bool subtree = false;
    if (!folder.isEmpty()) {
        paths.append(fs::textOf(folder));
#ifndef Q_OS_WIN
        const fs::Path parent = fs::parentFolder(folder);
        if (parent != folder)
            paths.append(fs::textOf(parent));
#endif
        // A tree's every folder, as far as the system lets it watch them; on Windows one watch
        // of the whole tree does it.
        if (listed_ && listed_->isTree() && folder == folder_) {
            subtree = true;
#ifndef Q_OS_WIN
            const fs::FolderEntries &folders = *listed_->folders();
            for (qsizetype k = 1; k < folders.size(); ++k) {
                const QByteArrayView relative = folders.nameBytes(k);
                paths.append(fs::textOf(fs::joinPath(folder, relative.chopped(1).toByteArray())));
            }
#endif
        }
    }
    QMetaObject::invokeMethod(relay_,
                              [relay = relay_, paths, ticket, subtree] { relay->watchOnly(paths, ticket, subtree); });
    deadline_.start(limits_.deadlineMs);
}

void FolderWatch::begin(const fs::Path &folder)
{
    ++generation_; // a look under way compares with what was listed before: its answer is dropped
    settle_.stop();
    listed_.reset();
    said_ = false;
    changedMeanwhile_ = false;
    if (folder != folder_ || state_ != State::Watching) {
        folder_ = folder;
        firstLookDue_ = true;
        if (folder != stuckFolder_) // a folder whose watch was given up waits for its read
            setWatches(folder);
    }
}

void FolderWatch::watch(const fs::Path &folder, std::shared_ptr<const fs::FolderEntries> listed)
{
    if (folder != folder_)
        begin(folder); // no read of it was begun: what changed before is looked for all the same
    if (folder == stuckFolder_) {
        stuckFolder_.clear(); // it answered its read
        setWatches(folder);
    }
    listed_ = std::move(listed);
    if (listed_ && listed_->isTree())
        setWatches(folder); // its sub-folders too, now that they are known
    lookIfDue();
}

void FolderWatch::stop()
{
    settle_.stop();
    ++generation_;
    folder_.clear();
    listed_.reset();
    firstLookDue_ = changedMeanwhile_ = false;
    if (thread_)
        setWatches({});
}

void FolderWatch::changeIn(const QString &path)
{
    if (said_ || folder_.isEmpty())
        return;
    const bool parent = path != fs::textOf(folder_) && path == fs::textOf(fs::parentFolder(folder_));
    if (!listed_) {
        changedMeanwhile_ = true; // looked at once the listing is there
        return;
    }
    if (parent) {
        // Something changed beside the folder: only whether the folder is still there matters.
        const quint64 asked = generation_;
        auto gone = [folder = fs::textOf(folder_)] { return !QFileInfo(folder).isDir(); };
        background::Answer<bool> answer;
        answer.done = [this, asked](bool isGone) {
            if (asked == generation_ && isGone && !said_) {
                said_ = true;
                emit looked(true);
                emit changed();
            }
        };
        background::Limits limits = limits_;
        limits.atOnceMs = 0;
        limits.slowMs = INT_MAX;
        background::callMayHang<bool>(this, std::move(gone), std::move(answer), limits,
                                      {{fs::volumeKey(folder_)}, "still there " + folder_});
        return;
    }
    // The first change of a burst starts the clock; the rest of the burst is looked at with it.
    if (!settle_.isActive())
        settle_.start();
}

void FolderWatch::lookIfDue()
{
    if (!listed_ || said_)
        return;
    if (changedMeanwhile_ || (firstLookDue_ && state_ != State::Setting)) {
        const bool first = !changedMeanwhile_;
        changedMeanwhile_ = firstLookDue_ = false;
        look(first);
    }
}

void FolderWatch::look(bool first)
{
    if (looking_) {
        lookAgain_ = true; // once the look under way is over
        return;
    }
    if (!listed_)
        return;
    looking_ = true;
    const quint64 asked = generation_;
    auto compare = [scanner = scanner_, folder = folder_, listed = listed_, deadline = limits_.deadlineMs]() -> bool {
        Fingerprint now;
        try {
            if (listed->isTree()) {
                // A tree is walked again as its listing was: the same paths, the same folders left out.
                fs::WalkControl control;
                control.folderDeadlineMs = deadline;
                const fs::FolderContents again = fs::walkTree(folder, control);
                for (qsizetype i = 0; i < again.files->size(); ++i)
                    now.add(again.files->bytes(i));
            } else {
                scanner(folder, [&](QByteArrayView name) { now.add(name); });
            }
        } catch (...) {
            return true; // the folder is gone, or can no longer be read
        }
        Fingerprint before;
        for (qsizetype i = 0; listed && i < listed->size(); ++i)
            before.add(listed->bytes(i));
        return !(now == before);
    };
    background::Answer<bool> answer;
    auto over = [this, asked, first](std::optional<bool> differs) {
        looking_ = false;
        if (asked != generation_) {
            lookAgain_ = false;
            return; // a new read began: its listing is looked at when it is there
        }
        if (differs && (*differs || !first)) {
            emit looked(*differs);
            if (*differs && !said_) {
                said_ = true;
                emit changed();
            }
        }
        if (std::exchange(lookAgain_, false) && !said_)
            settle_.start();
    };
    answer.done = [over](bool differs) { over(differs); };
    // A folder that stopped answering says nothing; the next change tries again.
    answer.expired = [over] { over(std::nullopt); };
    background::Limits limits = limits_;
    limits.atOnceMs = 0;
    limits.slowMs = INT_MAX;
    // Never beside a call that stopped answering on the folder's volume.
    background::callMayHang<bool>(this, std::move(compare), std::move(answer), limits, {{fs::volumeKey(folder_)}, {}});
}

} // namespace navigation
