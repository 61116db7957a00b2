#include "navigation/file_list.h"
#include "fs/paths.h"
#include "fs/folder_reader.h"

namespace navigation {

QString FileListBox::path() const
{
    return fs::shownPath(path_);
}

void FileListBox::setPath(const QByteArray &folder)
{
    path_ = folder;
    fresh_.reset();
}

void FileListBox::setPath(const QByteArray &folder, std::optional<fs::FolderEntries> files)
{
    path_ = folder;
    fresh_ = std::move(files);
}

void FileListBox::refresh()
{
    // The old names go first: a big folder is not held twice while it is read again. A read
    // that fails leaves the list empty, as the listing it fed is.
    entries_ = {};
    if (fresh_) {
        entries_ = std::move(*fresh_);
        fresh_.reset();
        return;
    }
    entries_ = fs::readFolder(path_, fs::ReadWhat::Files);
}

QByteArray FileListBox::pathBytes(qsizetype i) const
{
    return fs::joinPath(path_, entries_.bytes(i).toByteArray());
}

} // namespace navigation
