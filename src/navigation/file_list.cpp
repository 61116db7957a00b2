#include "navigation/file_list.h"
#include "fs/paths.h"
#include "fs/folder_reader.h"

#include <QDir>
#include <QFile>

namespace navigation {

void FileListBox::refresh()
{
    // The old names go first: a big folder is not held twice while it is read again. A read
    // that fails leaves the list empty, as the listing it fed is.
    entries_ = {};
    entries_ = fs::readFolder(path_, fs::ReadWhat::Files);
}

QByteArray FileListBox::pathBytes(qsizetype i) const
{
    return fs::joinPath(QFile::encodeName(path_), entries_.bytes(i).toByteArray());
}

} // namespace navigation
