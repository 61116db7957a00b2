#include "navigation/file_list.h"
#include "platform/folder_reader.h"

#include <QDir>
#include <QFile>

namespace navigation {

QString normalFolder(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void FileListBox::refresh()
{
    // Read into a new list, so a failure keeps the old one.
    entries_ = platform::readFolder(path_, platform::ReadWhat::Files);
}

QByteArray FileListBox::pathBytes(qsizetype i) const
{
    QByteArray p = QFile::encodeName(path_);
    if (!p.endsWith('/'))
        p += '/';
    return p + entries_.bytes(i).toByteArray();
}

} // namespace navigation
