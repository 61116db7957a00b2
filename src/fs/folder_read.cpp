#include "fs/folder_read.h"
#include "fs/folder_scan.h"
#include "fs/name_order.h"

namespace fs {

FolderContents readFolder(const Path &folder)
{
    RawNames files;
    RawNames folders;
    scanFolder(folder, [&](QByteArrayView name, bool isFolder) { (isFolder ? folders : files).append(name); });
    FolderContents contents;
    contents.folders = std::make_shared<const FolderEntries>(inListedOrder(folders));
    contents.files = std::make_shared<const FolderEntries>(inListedOrder(files));
    return contents;
}

void scanFileNames(const Path &folder, const std::function<void(QByteArrayView name)> &found)
{
    scanFolder(folder, [&](QByteArrayView name, bool isFolder) {
        if (!isFolder)
            found(name);
    });
}

} // namespace fs
