#pragma once
#include "fs/folder_reader.h"

#include <QString>
#include <optional>

namespace navigation {

// The hidden file list: the names of the regular files of one folder (links to regular
// files included; dot-files, folders and special files left out), in Italian order. Each
// keeps its exact bytes, which is what reaches the file, and the text it is shown as.
class FileListBox {
public:
    // The folder, by its exact bytes, and as it is shown.
    QByteArray pathBytes() const { return path_; }
    QString path() const;
    // Points the list at a folder, absolute and clean (see fs::normalFolder). Nothing is read
    // until refresh(): a folder change is followed by a listing build, which refreshes.
    void setPath(const QByteArray &folder);
    // The same, with the folder's files already read in the pass that showed its sub-folders:
    // the next refresh takes them instead of reading the folder again.
    void setPath(const QByteArray &folder, std::optional<fs::FolderEntries> files);
    // Reads the folder's names. On failure (DvfError) the list is empty.
    void refresh();
    qsizetype listCount() const { return entries_.size(); }
    QString list(qsizetype i) const { return entries_.shown(i).toString(); }
    const fs::FolderEntries &entries() const { return entries_; }
    // The exact path of entry i: the folder's path, a separator, the name's own bytes.
    QByteArray pathBytes(qsizetype i) const;

private:
    QByteArray path_;
    fs::FolderEntries entries_;
    std::optional<fs::FolderEntries> fresh_;
};

} // namespace navigation
