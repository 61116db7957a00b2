#pragma once
// The one pass over a folder's entries, the part of a folder read that each system does its own
// way (folder_read_unix.cpp, folder_read_win.cpp).
#include "fs/paths.h"

#include <QByteArrayView>
#include <functional>

namespace fs {

// Calls `found` with each file's and sub-folder's name, in no order: hidden names and anything
// that is neither a file nor a folder are left out. Throws DvfError when the folder cannot be read.
void scanFolder(const Path &folder, const std::function<void(QByteArrayView name, bool isFolder)> &found);

} // namespace fs
