#include "navigation/early_read.h"

#include <atomic>
#include <chrono>
#include <future>

namespace navigation {

FolderLoader::Reader readEarly(const fs::Path &folder, FolderLoader::Reader fallback)
{
    if (!fallback)
        fallback = fs::readFolder;
    struct Early {
        fs::Path folder;
        std::future<fs::FolderContents> result;
        std::atomic<bool> taken{false};
    };
    auto promise = std::make_shared<std::promise<fs::FolderContents>>();
    auto early = std::make_shared<Early>();
    early->folder = folder;
    early->result = promise->get_future();
    background::mayHangPool()->start([promise, folder, fallback] {
        try {
            promise->set_value(fallback(folder));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return [early, fallback](const fs::Path &wanted) {
        // Once only: a later read of the same folder is a refresh, which must see the disk anew.
        if (wanted != early->folder || early->taken.exchange(true))
            return fallback(wanted);
        // Handed over, not kept: get() moves the names out of the shared state, which the worker's
        // promise may still hold for a moment, so they go when the listing lets them go.
        return early->result.get();
    };
}

FolderLoader::TreeReader walkEarly(const fs::Path &folder)
{
    struct Early {
        fs::Path folder;
        fs::WalkControl control;
        std::future<fs::FolderContents> result;
        std::atomic<bool> taken{false};
    };
    auto promise = std::make_shared<std::promise<fs::FolderContents>>();
    auto early = std::make_shared<Early>();
    early->folder = folder;
    early->result = promise->get_future();
    background::mayHangPool()->start([promise, early] {
        try {
            promise->set_value(fs::walkTree(early->folder, early->control));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return [early](const fs::Path &wanted, fs::WalkControl &control) {
        if (wanted != early->folder || early->taken.exchange(true))
            return fs::walkTree(wanted, control);
        control.folderDeadlineMs = early->control.folderDeadlineMs;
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
