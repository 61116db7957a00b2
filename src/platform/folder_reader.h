#pragma once
#include <QStringList>

namespace platform {

struct FolderEntries {
    QStringList files;    // regular files and links to regular files, no dot-names
    QStringList folders;  // sub-folders (and links to folders), no dot-names
};

enum class ReadWhat { Files, Folders };

// One pass of readdir using the entry type; stat only where the type is not known or the
// entry is a link. Names are decoded with Qt's file-name encoding. Sorted case-insensitively,
// ties by exact name. Throws DvfError when the folder cannot be read.
QStringList readFolder(const QString &folder, ReadWhat what);

void sortNames(QStringList &names);

// Throws DvfError, as readFolder would, when the folder cannot be opened for reading.
void checkFolder(const QString &folder);

} // namespace platform
