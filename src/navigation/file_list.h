#pragma once
#include "fs/folder_reader.h"

#include <QString>

namespace navigation {

// The hidden file list: the names of the regular files of one folder (links to regular
// files included; dot-files, folders and special files left out), in Italian order. Each
// keeps its exact bytes, which is what reaches the file, and the text it is shown as.
class FileListBox {
public:
    QString path() const { return path_; }
    // Points the list at a folder, absolute and clean (see normalFolder). Nothing is read
    // until refresh(): a folder change is followed by a listing build, which refreshes.
    void setPath(const QString &folder) { path_ = folder; }
    // Reads the folder's names. On failure (DvfError) the list is empty.
    void refresh();
    qsizetype listCount() const { return entries_.size(); }
    QString list(qsizetype i) const { return entries_.shown(i).toString(); }
    const fs::FolderEntries &entries() const { return entries_; }
    // The exact path of entry i: the folder's path, a separator, the name's own bytes.
    QByteArray pathBytes(qsizetype i) const;

private:
    QString path_;
    fs::FolderEntries entries_;
};

// A folder path as the lists keep it: absolute, clean, no trailing separator but for "/".

} // namespace navigation
