#pragma once
// The part of a walk of a folder tree that each system does its own way (tree_walk_unix.cpp,
// tree_walk_win.cpp): opening and reading one folder with the system's bulk call.
#include "fs/folder_read.h"
#include "fs/name_order.h"
#include "fs/paths.h"

#include <QByteArrayView>
#include <memory>

namespace fs::walk {

// A folder the walk has opened, kept while its sub-folders wait to be read: they are opened
// relative to it where the system can.
class OpenFolder;
using OpenFolderPtr = std::shared_ptr<OpenFolder>;

// Who a folder is, whatever path reached it: the device and inode, or the volume serial and the
// file id.
struct FolderId {
    quint64 volume = 0;
    quint64 fileLow = 0;
    quint64 fileHigh = 0;
    bool operator==(const FolderId &) const = default;
};

struct FolderRead {
    OpenFolderPtr folder; // may be null where sub-folders are opened by their path
    FolderId id;
    RawNames files; // regular files and links to files, hidden ones left out
    RawNames folders; // the sub-folders to enter: no link, junction or mount point of a link
    RawNames linkedFolders; // the links, junctions and mount points that lead to a folder
    std::vector<ListedFacts> facts; // when asked for: one per entry of `files`, in its order
};

// Reads the folder at `path` (absolute). With `parent`, it is `parent`'s sub-folder `name`, and
// a system that can opens it relative to `parent` without following a link. With `facts`, each
// file's facts are read too. Throws DvfError.
FolderRead readFolder(const OpenFolderPtr &parent, QByteArrayView name, const Path &path, bool facts = false);

} // namespace fs::walk
