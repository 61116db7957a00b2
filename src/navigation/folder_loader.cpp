#include "navigation/folder_loader.h"
#include "fs/volumes.h"
#include "fs/paths.h"

#include <climits>
#include <new>
#include <variant>

namespace navigation {

namespace {
using Outcome = std::variant<fs::FolderContents, inherited::DvfError>;
} // namespace

FolderLoader::FolderLoader(QObject *parent, Reader reader, const background::Limits &limits, VolumeOf volumeOf)
    : QObject(parent), reader_(std::move(reader)), volumeOf_(std::move(volumeOf)), limits_(limits)
{
    if (!reader_)
        reader_ = fs::readFolder;
    if (!volumeOf_)
        volumeOf_ = fs::volumeKey;
    treeReader_ = fs::walkTree;
}

void FolderLoader::stopWalk()
{
    if (walk_)
        walk_->stop = true;
    walk_.reset();
}

void FolderLoader::request(const fs::Path &folder, Purpose purpose)
{
    if (wait_)
        wait_->drop(); // its answer is no longer wanted
    stopWalk();
    const quint64 asked = ++generation_;
    emit requested(folder);
    background::Answer<Outcome> answer;
    answer.done = [this, asked, folder, purpose](Outcome outcome) {
        if (asked != generation_)
            return;
        emit settled();
        if (auto *contents = std::get_if<fs::FolderContents>(&outcome))
            emit loaded(folder, *contents, purpose);
        else
            emit failed(folder, std::get<inherited::DvfError>(outcome), purpose);
    };
    answer.slow = [this, asked, folder] {
        if (asked == generation_)
            emit waiting(folder);
    };
    std::shared_ptr<fs::WalkControl> walk;
    background::Limits limits = limits_;
    if (trees_) {
        walk = std::make_shared<fs::WalkControl>();
        walk->folderDeadlineMs = limits_.deadlineMs;
        limits.deadlineMs = INT_MAX; // the walk gives up a folder that does not answer by itself
    }
    answer.expired = [this, asked, folder, purpose, walk] {
        if (asked != generation_)
            return;
        emit settled();
        const bool stopped = walk && walk->stop;
        emit failed(folder, inherited::errorFor(stopped ? inherited::Cause::Cancelled : inherited::Cause::NoAnswer),
                    purpose);
    };
    auto work = [reader = reader_, treeReader = treeReader_, walk, folder, purpose]() -> Outcome {
        try {
            fs::FolderContents contents = walk ? treeReader(folder, *walk) : reader(folder);
            if (purpose == Purpose::Argument && !fs::setCurrentFolder(folder))
                return inherited::errorFor(inherited::Cause::AccessDenied);
            return contents;
        } catch (const inherited::DvfError &e) {
            return e;
        } catch (const std::bad_alloc &) {
            return inherited::errorFor(inherited::Cause::OutOfMemory);
        } catch (...) {
            return inherited::errorFor(inherited::Cause::Unexpected);
        }
    };
    // A folder read again while an earlier read of it has not answered (one that stopped
    // answering) takes that read's answer: no second thread waits on it.
    // A walk is never joined: the one under way may have been stopped.
    const background::Lane lane{{volumeOf_(folder)},
                                walk ? QByteArray()
                                     : (purpose == Purpose::Argument ? "read and enter " : "read ") + folder};
    background::Wait *wait = background::callMayHang<Outcome>(this, std::move(work), std::move(answer), limits, lane);
    if (asked == generation_) { // not when the answer, given at once, asked for another folder
        wait_ = wait;
        walk_ = wait ? walk : nullptr;
    }
}

void FolderLoader::cancel()
{
    if (walk_)
        walk_->stop = true; // before the wait ends, so that its failure says the walk was stopped
    if (wait_)
        wait_->cancel();
    walk_.reset();
}

} // namespace navigation
