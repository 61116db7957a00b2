#include "navigation/folder_watch.h"
#include "inherited/errors.h"

#include <QFile>
#include <QHash>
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

FolderWatch::FolderWatch(QObject *parent, Scanner scanner, int settleMs) : QObject(parent), scanner_(std::move(scanner))
{
    if (!scanner_)
        scanner_ = fs::scanFileNames;
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, &FolderWatch::look);
    // The first change of a burst starts the clock; the rest of the burst is looked at with it.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!said_ && !settle_.isActive())
            settle_.start();
    });
}

void FolderWatch::watch(const fs::Path &folder, std::shared_ptr<const fs::FolderEntries> listed)
{
    ++generation_; // a look under way compares with what was listed before: its answer is dropped
    listed_ = std::move(listed);
    said_ = false;
    if (folder != folder_) {
        stop();
        folder_ = folder;
        if (!folder.isEmpty())
            watcher_.addPath(fs::textOf(folder));
    }
}

void FolderWatch::stop()
{
    settle_.stop();
    ++generation_;
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    folder_.clear();
}

void FolderWatch::look()
{
    if (looking_) {
        lookAgain_ = true; // once the look under way is over
        return;
    }
    looking_ = true;
    const quint64 asked = generation_;
    auto compare = [scanner = scanner_, folder = folder_, listed = listed_]() -> bool {
        Fingerprint now;
        try {
            scanner(folder, [&](QByteArrayView name) { now.add(name); });
        } catch (...) {
            return true; // the folder is gone, or can no longer be read
        }
        Fingerprint before;
        for (qsizetype i = 0; listed && i < listed->size(); ++i)
            before.add(listed->bytes(i));
        return !(now == before);
    };
    background::Answer<bool> answer;
    auto over = [this, asked](std::optional<bool> differs) {
        looking_ = false;
        if (asked != generation_) {
            lookAgain_ = false;
            if (!said_ && !folder_.isEmpty())
                settle_.start(); // what changed meanwhile is looked at against the new listing
            return;
        }
        if (differs) {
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
    background::Limits limits;
    limits.atOnceMs = 0;
    limits.slowMs = INT_MAX;
    // After any read of the folder under way; never beside one that stopped answering.
    background::callMayHang<bool>(this, std::move(compare), std::move(answer), limits, {folder_, {}});
}

} // namespace navigation
