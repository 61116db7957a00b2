#include "navigation/file_list.h"
#include "fs/folder_reader.h"

#include <QDir>
#include <QFile>

namespace navigation {

QString normalFolder(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void FileListBox::refresh()
{
    // The old names go first: a big folder is not held twice while it is read again. A read
    // that fails leaves the list empty, as the listing it fed is.
    entries_ = {};
    entries_ = fs::readFolder(path_, fs::ReadWhat::Files);
}

QByteArray FileListBox::pathBytes(qsizetype i) const
{
    QByteArray p = QFile::encodeName(path_);
    if (!p.endsWith('/'))
        p += '/';
    return p + entries_.bytes(i).toByteArray();
}

} // namespace navigation
