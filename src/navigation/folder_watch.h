#pragma once
#include "background/may_hang.h"
#include "fs/folder_read.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace navigation {

// Watches the listed folder, one at a time, and says when the files a rebuild would list are no
// longer the files listed: a name added, removed or renamed, or the folder itself gone. A hidden
// file, a sub-folder or a change of a file's contents says nothing. A burst of changes is looked
// at once it settles, by comparing names off the window's thread. Where the file system sends no
// notifications (some network mounts), nothing is said.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    using Scanner = std::function<void(const fs::Path &, const std::function<void(QByteArrayView)> &)>;

    // `scanner` lists a folder's file names (fs::scanFileNames when empty); a burst is looked at
    // `settleMs` after its first change.
    explicit FolderWatch(QObject *parent = nullptr, Scanner scanner = {}, int settleMs = 300);

    // Watches `folder`, whose files are now listed as `listed`, and no other folder.
    void watch(const fs::Path &folder, std::shared_ptr<const fs::FolderEntries> listed);
    // Watches nothing.
    void stop();

signals:
    // The files differ from those listed; said once per watch().
    void changed();
    // A look at the folder is over, with what it found.
    void looked(bool differs);

private:
    void look();
    Scanner scanner_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    fs::Path folder_;
    std::shared_ptr<const fs::FolderEntries> listed_;
    quint64 generation_ = 0;
    bool looking_ = false;
    bool lookAgain_ = false;
    bool said_ = false;
};

} // namespace navigation
