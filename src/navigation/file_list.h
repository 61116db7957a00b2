#pragma once
#include "fs/folder_read.h"

#include <QString>
#include <memory>

namespace navigation {

// The hidden file list: the names of the regular files of one folder (links to regular
// files included; dot-files, folders and special files left out), in Italian order. Each
// keeps its exact bytes, which is what reaches the file, and the text it is shown as. It holds
// what it is given and reads nothing.
class FileListBox {
public:
    // The folder, by its exact bytes, and as it is shown.
    fs::Path pathBytes() const { return path_; }
    QString path() const;
    // The folder (absolute, clean) and its files, as one read found them.
    void set(const fs::Path &folder, std::shared_ptr<const fs::FolderEntries> files);
    // Lets the names go, keeping the folder: a big folder is not held twice while it is read again.
    void clearNames() { entries_ = std::make_shared<const fs::FolderEntries>(); }

    qsizetype listCount() const { return entries_->size(); }
    QString list(qsizetype i) const { return entries_->shown(i); }
    // The names, shared with whoever keeps them past the next read.
    const std::shared_ptr<const fs::FolderEntries> &entries() const { return entries_; }

private:
    fs::Path path_;
    std::shared_ptr<const fs::FolderEntries> entries_ = std::make_shared<const fs::FolderEntries>();
};

} // namespace navigation
