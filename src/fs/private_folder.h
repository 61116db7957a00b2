#pragma once
#include "fs/paths.h"

#include <QString>

namespace fs {

// A folder of one window's own for its temporary files, so that two windows never share or
// remove each other's file: made with a name nobody could take first, open to this user alone,
// inside the per-user runtime folder, or, where that folder cannot be used (missing, not a folder,
// someone else's, open to others), under QDir::tempPath(). Removed with what it holds when the
// object goes; the removal never follows a symbolic link out of the folder.
class PrivateFolder {
public:
    // Inside QStandardPaths::RuntimeLocation. Throws DvfError when no folder can be made.
    PrivateFolder();
    // Inside `runtimeFolder` when this user alone can use it, else under QDir::tempPath().
    explicit PrivateFolder(const QString &runtimeFolder);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // The folder, without a trailing "/".
    const QString &path() const { return path_; }
    QString filePath(const QString &name) const { return joinPath(path_, name); }

private:
    QString path_;
    // The folder's identity on its file system: only the folder made here is ever removed.
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

} // namespace fs
