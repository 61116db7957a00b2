#include "navigation/early_read.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

namespace navigation {

namespace {

// One read of the start-up folder, begun now on the pool of calls that may never return, and
// handed over once to the first request for the same folder.
struct Early {
    fs::Path folder;
    fs::WalkControl control; // a walk's: its progress, and the wish that it stop
    std::future<fs::FolderContents> result;
    std::atomic<bool> taken{false};

    // Whether `wanted` is this read's to take: once only, as a later read of the same folder is
    // a refresh, which must see the disk anew.
    bool takenBy(const fs::Path &wanted) { return wanted == folder && !taken.exchange(true); }
};

std::shared_ptr<Early> startEarly(const fs::Path &folder, std::function<fs::FolderContents(Early &)> read)
{
    auto promise = std::make_shared<std::promise<fs::FolderContents>>();
    auto early = std::make_shared<Early>();
    early->folder = folder;
    early->result = promise->get_future();
    background::mayHangPool()->start([promise, early, read = std::move(read)] {
        try {
            promise->set_value(read(*early));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return early;
}

} // namespace

FolderLoader::Reader readEarly(const fs::Path &folder, FolderLoader::Reader fallback)
{
    if (!fallback)
        fallback = fs::readFolder;
    auto early = startEarly(folder, [fallback](Early &e) { return fallback(e.folder); });
    return [early, fallback](const fs::Path &wanted) {
        if (!early->takenBy(wanted))
            return fallback(wanted);
        // Handed over, not kept: get() moves the names out of the shared state, which the worker's
        // promise may still hold for a moment, so they go when the listing lets them go.
        return early->result.get();
    };
}

FolderLoader::TreeReader walkEarly(const fs::Path &folder)
{
    auto early = startEarly(folder, [](Early &e) { return fs::walkTree(e.folder, e.control); });
    return [early](const fs::Path &wanted, fs::WalkControl &control) {
        if (!early->takenBy(wanted))
            return fs::walkTree(wanted, control);
        // The early walk's counts are this walk's, and this walk's stop is the early one's.
        while (early->result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            control.folders = early->control.folders.load();
            control.files = early->control.files.load();
            if (control.stop) {
                early->control.stop = true;
                inherited::raise(inherited::Cause::Cancelled);
            }
        }
        return early->result.get();
    };
}

} // namespace navigation
