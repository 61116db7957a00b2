#pragma once
#include "background/may_hang.h"
#include "fs/folder_read.h"
#include "fs/tree_walk.h"
#include "inherited/errors.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace navigation {

// Reads folders for the window, off its thread: a folder on a file system that does not answer
// never holds the window. Each request is answered once, by loaded() or failed(), and only while
// it is the latest: the answer to a folder no longer wanted is dropped. A read that has not
// answered by the deadline, or that the user gives up on, fails with error 68; its thread is left
// to itself. Every read of a folder the window lists goes through here.
class FolderLoader : public QObject {
    Q_OBJECT
public:
    // Why a folder is read; the answer carries it back, so that each caller's failure takes the
    // path that caller takes.
    enum class Purpose {
        Start, // the start-up folder
        Argument, // the folder named on the command line: once read, it becomes the current one
        Open, // a folder opened in the folder list
        Drive, // a drive's current folder, after a change of drive
        Stored, // the folder of the stored configuration
        Refresh, // the listed folder again, for a rebuild
        Climb, // the nearest folder above a listed one that is gone
    };
    using Reader = std::function<fs::FolderContents(const fs::Path &)>;

    // `reader` reads one folder; fs::readFolder when empty. A read that answers within
    // limits.atOnceMs is answered before request() returns.
    using VolumeOf = std::function<QByteArray(const fs::Path &)>;
    // `volumeOf` names the volume a folder is on (fs::volumeKey when empty): reads wait behind a
    // read that does not answer on the same volume only.
    explicit FolderLoader(QObject *parent = nullptr, Reader reader = {}, const background::Limits &limits = {},
                          VolumeOf volumeOf = {});

    // Reads a folder's whole tree: fs::walkTree when empty.
    using TreeReader = std::function<fs::FolderContents(const fs::Path &, fs::WalkControl &)>;
    void setTreeReader(TreeReader reader) { treeReader_ = std::move(reader); }
    // Whether a request reads the folder's whole tree. A walk has no deadline of its own: each of
    // its folders has, and the user may stop it (cancel()), which fails it with error 0 (Cancelled).
    void setTrees(bool on) { trees_ = on; }
    bool trees() const { return trees_; }
    // The walk waited for, for its progress; null when none is.
    const fs::WalkControl *walk() const { return isWaiting() ? walk_.get() : nullptr; }

    // Asks for `folder` (absolute and clean).
    void request(const fs::Path &folder, Purpose purpose);
    // Gives up the read waited for, as at its deadline.
    void cancel();
    bool isWaiting() const { return wait_ && !wait_->isOver(); }

signals:
    void loaded(const fs::Path &folder, const fs::FolderContents &contents, Purpose purpose);
    void failed(const fs::Path &folder, const inherited::DvfError &error, Purpose purpose);
    // The read has taken long enough to show that the window waits for it.
    void waiting(const fs::Path &folder);
    // The read waited for is over: answered, failed or given up.
    void settled();
    // A read of `folder` was asked for, for its listing.
    void requested(const fs::Path &folder);

private:
    void stopWalk();

    Reader reader_;
    TreeReader treeReader_;
    bool trees_ = false;
    std::shared_ptr<fs::WalkControl> walk_;
    VolumeOf volumeOf_;
    background::Limits limits_;
    quint64 generation_ = 0;
    QPointer<background::Wait> wait_;
};

} // namespace navigation
