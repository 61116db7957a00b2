#pragma once
#include "fs/paths.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fs {

// The separator of the paths a listing of a folder tree shows: the system's own.
#ifdef Q_OS_WIN
inline constexpr char16_t ShownSeparator = u'\\';
#else
inline constexpr char16_t ShownSeparator = u'/';
#endif

// One folder's names, in the order they are listed (name_order.h). Each entry keeps the exact
// bytes the file system holds, which is what reaches the file, and the text it is shown as
// (shown_name.h), decoded once. Two buffers and their offsets: a million names stay cheap. A name
// of printable ASCII is shown as itself, and its text is not stored a second time.
//
// The files of a folder tree are entries too: each is then its sub-folder's path (relative to
// the listed folder, kept once per folder, ending in a separator) followed by its own name. A
// tree's entries are its folders' own entries, one part each, never copied into one.
class FolderEntries {
public:
    FolderEntries() = default;
    // Entry i is bytes[byteEnds[i-1], byteEnds[i]) and shown[shownEnds[i-1], shownEnds[i]); where
    // that span is empty, its bytes are printable ASCII and are its shown text.
    FolderEntries(QByteArray bytes, std::vector<quint32> byteEnds, QString shown, std::vector<quint32> shownEnds);
    // A tree's files: the entries of each part in turn, each part's in the folder its number names
    // in `folders`: entry k of `folders` is a relative path ending in "/" (bytes) and in
    // ShownSeparator (text), or empty for the top.
    using Part = std::pair<std::shared_ptr<const FolderEntries>, quint32>;
    FolderEntries(std::vector<Part> parts, std::shared_ptr<const FolderEntries> folders);

    qsizetype size() const { return folders_ ? total_ : qsizetype(byteEnds_.size()); }
    bool isEmpty() const { return size() == 0; }
    // Whether entries are paths in a folder tree.
    bool isTree() const { return folders_ != nullptr; }
    // A tree's folders, each a relative path ending in "/" (the first, empty, is the top); null
    // for one folder's names.
    const std::shared_ptr<const FolderEntries> &folders() const { return folders_; }
    // The exact bytes of entry i: its name, or in a tree its relative path with "/".
    QByteArray bytes(qsizetype i) const;
    // The exact bytes of entry i's own name, without any folder.
    QByteArrayView nameBytes(qsizetype i) const;
    // The text entry i is shown as; one line, never empty for a non-empty name.
    QString shown(qsizetype i) const;
    // The same, for loops over every name: a view of the stored text, or of `scratch` filled
    // with it, valid until the next call with the same scratch.
    QStringView shown(qsizetype i, QString &scratch) const;
    qsizetype shownSize(qsizetype i) const;
    // Every shown text, in order: a copy, for lists that want their own strings.
    QStringList shownList() const;

private:
    QStringView ownShown(qsizetype i, QString &scratch) const;
    qsizetype ownShownSize(qsizetype i) const;
    // Where a tree's entry i is: its part's entries, its place among them, and its folder.
    struct Place {
        const FolderEntries *names;
        qsizetype at;
        quint32 folder;
    };
    Place place(qsizetype i) const;

    QByteArray bytes_; // every name, back to back, in listed order
    QString shown_; // every shown text, back to back, in listed order
    std::vector<quint32> byteEnds_; // entry i ends at byteEnds_[i] in bytes_
    std::vector<quint32> shownEnds_; // and at shownEnds_[i] in shown_
    std::shared_ptr<const FolderEntries> folders_; // a tree's folders, each once
    std::vector<Part> parts_; // a tree's entries, by folder
    std::vector<qsizetype> partStarts_; // the index of each part's first entry
    qsizetype total_ = 0;
};

// What a walk that was asked for them knows of one file besides its name.
struct ListedFacts {
    enum Attribute : quint8 { Hidden = 1, ReadOnly = 2, System = 4, Link = 8 };
    qint64 size = -1; // in bytes, of what a link leads to; -1 when the file could not be read
    qint64 modified = 0; // last change of its contents, in seconds since 1970 UTC
    quint8 attributes = 0;
    bool known() const { return size >= 0; }
};

// A folder a walk of a tree left out, and why.
struct SkippedFolder {
    QString shown; // its path relative to the walked folder, as shown
    QString why;
};

// What one read of a folder finds: its files (regular files and links to them) and its
// sub-folders (folders and links to them); hidden names left out, and anything that is neither a
// file nor a folder. Shared: a listing keeps the names it was built from while the next read runs.
// A walk of the folder's tree (tree_walk.h) gives every file below it, and the folders it left out.
struct FolderContents {
    std::shared_ptr<const FolderEntries> files = std::make_shared<const FolderEntries>();
    std::shared_ptr<const FolderEntries> folders = std::make_shared<const FolderEntries>();
    std::shared_ptr<const std::vector<SkippedFolder>> skipped;
    // A walk asked for them: the facts of each of `files`, in the same order.
    std::shared_ptr<const std::vector<ListedFacts>> facts;
};

// Reads one folder, in one pass over its names, each sort in listed order. Throws DvfError when
// the folder cannot be read.
FolderContents readFolder(const Path &folder);

// The names of the files readFolder would list, in no order and with no text made for them: one
// pass, for a check that they are still the names listed. Throws DvfError as readFolder does.
void scanFileNames(const Path &folder, const std::function<void(QByteArrayView name)> &found);

} // namespace fs
