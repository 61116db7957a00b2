#pragma once
#include "background/may_hang.h"
#include "fs/folder_read.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class QThread;

namespace navigation {

namespace detail {
// Lives on the watch's own thread, with the system's watcher, which it makes there: on Windows a
// watcher ties itself to the event loop of the thread that makes it.
class WatchRelay : public QObject {
    Q_OBJECT
public:
    // Watches `paths` and nothing else, and with `subtree` every folder below the first where the
    // system has one watch for a whole tree; says watching() once done.
    void watchOnly(const QStringList &paths, quint64 ticket, bool subtree);

signals:
    void watching(quint64 ticket, bool folderWatched, int notWatched);
    void changed(const QString &path);
    // The system dropped the watch of `path`: the folder was removed or moved away.
    void lost(const QString &path);

private:
    QFileSystemWatcher *watcher_ = nullptr;
    QObject *subtree_ = nullptr;
};
} // namespace detail

// Watches the listed folder (with a tree's listing, every folder of the tree), one at a time, and says when the files a rebuild would list are no
// longer the files listed: a name added, removed or renamed, or the folder itself gone, renamed
// away (but on Windows) or made again. A hidden file, a sub-folder or a change of a file's contents says nothing.
// A burst of changes is looked at once it settles, by comparing names off the window's thread.
// The watches themselves are set on a thread of their own, as asking a folder that stopped
// answering could hold the window; a request never waits behind one that has not answered on
// another volume: it gets a thread of its own, and the held one is left to itself. Where the file
// system sends no notifications (some network mounts), nothing is said.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    using Scanner = std::function<void(const fs::Path &, const std::function<void(QByteArrayView)> &)>;

    // `scanner` lists a folder's file names (fs::scanFileNames when empty); a burst is looked at
    // `settleMs` after its first change; setting a watch is given up after limits.deadlineMs.
    explicit FolderWatch(QObject *parent = nullptr, Scanner scanner = {}, int settleMs = 300,
                         const background::Limits &limits = {});
    ~FolderWatch() override;

    // A read of `folder` for a listing has begun: from now on its changes are kept in mind, and
    // the names listed before are let go.
    void begin(const fs::Path &folder);
    // Watches `folder`, whose files are now listed as `listed`, and no other folder. A change
    // since begin() (or, for a folder newly watched, since before its watch was set) is looked at.
    void watch(const fs::Path &folder, std::shared_ptr<const fs::FolderEntries> listed);
    // Watches nothing.
    void stop();
    enum class State {
        Idle, // nothing watched
        Setting, // a request is on its way to the watch's thread
        Watching, // the folder is watched
        Stuck, // the folder's volume did not answer: watched again once the folder has been read
    };
    State state() const { return state_; }
    // The watch of the folder is set (it is set off the window's thread, a moment after it is asked).
    bool isWatching() const { return state_ == State::Watching; }

signals:
    // The files differ from those listed; said once per watch().
    void changed();
    // A look at the folder is over, with what it found.
    void looked(bool differs);
    // A tree has more folders than the system lets the program watch: changes in those left out
    // are not said. Said once.
    void notAllWatched();

private:
    void setWatches(const fs::Path &folder);
    // Lets the watch's thread go: it ends at once unless `stuck` in a folder that stopped answering.
    void dropThread(bool stuck);
    // The request on its way has not answered: its thread is let go, and its volume counts as
    // held (no other thread is sent there until it comes back) when `held`.
    void abandonThread(bool held);
    void changeIn(const QString &path);
    // `first`: the look for what the watch may have missed before it was set, which says nothing
    // when it finds nothing.
    void look(bool first = false);
    void lookIfDue();
    Scanner scanner_;
    background::Limits limits_;
    QTimer settle_;
    QTimer deadline_; // for the watches asked of the watch thread
    QThread *thread_ = nullptr;
    QList<QPointer<QThread>> leftThreads_; // let go of while still running
    detail::WatchRelay *relay_ = nullptr; // lives on thread_
    // The latest request: its ticket, and the volume its thread was last sent to.
    quint64 ticket_ = 0;
    QByteArray threadVolume_;
    QElapsedTimer requestedAt_;
    State state_ = State::Idle;
    // Volumes a thread of ours is still held on: no other is sent there until it comes back.
    QHash<QByteArray, int> heldVolumes_;
    fs::Path folder_;
    // A folder whose watch was given up: it is watched again only once it has been read, so that
    // asking for it again and again holds no more threads.
    fs::Path stuckFolder_;
    std::shared_ptr<const fs::FolderEntries> listed_;
    bool changedMeanwhile_ = false; // a change came while no listing was there to compare with
    bool firstLookDue_ = false; // the watch was set after the read began: what it missed is looked for
    quint64 generation_ = 0;
    bool looking_ = false;
    bool lookAgain_ = false;
    bool said_ = false;
    bool saidPartial_ = false;
};

} // namespace navigation
