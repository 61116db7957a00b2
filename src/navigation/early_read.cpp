#include "navigation/early_read.h"

#include <atomic>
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

} // namespace navigation
