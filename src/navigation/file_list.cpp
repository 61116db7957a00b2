/*
 * Keeps a folder's exact path and its shared entries; a null entries pointer is replaced by an
 * empty set.
 */
#include "navigation/file_list.h"
#include "fs/paths.h"

namespace navigation {

QString FileListBox::path() const
{
    return fs::shownPath(path_);
}

void FileListBox::set(const fs::Path &folder, std::shared_ptr<const fs::FolderEntries> files)
{
    path_ = folder;
    entries_ = files ? std::move(files) : std::make_shared<const fs::FolderEntries>();
}

} // namespace navigation
