#include "navigation/file_list.h"
#include "platform/folder_reader.h"

#include <QDir>

namespace navigation {

QString normalFolder(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void FileListBox::refresh()
{
    names_ = platform::readFolder(path_, platform::ReadWhat::Files);
}

} // namespace navigation
