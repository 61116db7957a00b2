#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace fs {

enum class ReadWhat { Files, Folders };

// One folder's names, in the order they are listed (see collation.h). Each entry keeps the exact
// bytes the file system holds, which is what reaches the file, and the text it is shown as
// (shown_name.h), decoded once. Two buffers and their offsets: a million names stay cheap.
class FolderEntries {
public:
    qsizetype size() const { return qsizetype(byteEnds_.size()); }
    bool isEmpty() const { return byteEnds_.empty(); }
    // The exact name bytes of entry i, without the folder.
    QByteArrayView bytes(qsizetype i) const;
    // The text entry i is shown as; one line, never empty for a non-empty name.
    QStringView shown(qsizetype i) const;
    // Every shown text, in order: a copy, for lists that want their own strings.
    QStringList shownList() const;

    // Entries for these names, in the order given, each shown as a listed name would be.
    static FolderEntries fromNames(const QList<QByteArray> &names);

private:
    friend struct FolderReader;
    QByteArray bytes_; // every name, back to back, in listed order
    QString shown_; // every shown text, back to back, in listed order
    std::vector<quint32> byteEnds_; // entry i ends at byteEnds_[i] in bytes_
    std::vector<quint32> shownEnds_; // and at shownEnds_[i] in shown_
};

// Reads one folder, given by its exact bytes, in one pass of readdir, using the entry type; stat
// only for links and where the type is not known. Names beginning with "." are hidden and left
// out. Files: regular files and links to regular files. Folders: folders and links to folders.
// Throws DvfError when the folder cannot be read.
FolderEntries readFolder(const QByteArray &folder, ReadWhat what);

// Both kinds from the same single pass, for a folder change that shows the sub-folders and lists
// the files.
struct FolderContents {
    FolderEntries files;
    FolderEntries folders;
};
FolderContents readFolderContents(const QByteArray &folder);

} // namespace fs
