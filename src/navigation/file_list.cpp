#include "navigation/file_list.h"
#include "platform/folder_reader.h"

#include <QDir>

namespace navigation {

QString normalFolder(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void FileListBox::setPath(const QString &folder, Read when)
{
    const QString p = normalFolder(folder);
    if (when == Read::AtRefresh) {
        platform::checkFolder(p);
        names_.clear();
        unread_ = true;
    } else {
        names_ = platform::readFolder(p, platform::ReadWhat::Files);
        unread_ = false;
    }
    path_ = p;
}

void FileListBox::refresh()
{
    names_ = platform::readFolder(path_, platform::ReadWhat::Files);
    unread_ = false;
}

const QStringList &FileListBox::names() const
{
    if (unread_)
        const_cast<FileListBox *>(this)->refresh();
    return names_;
}

} // namespace navigation
