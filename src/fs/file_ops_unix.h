#pragma once
// What the POSIX moves fall back to, kept apart so that its tests can reach it.
#include "fs/paths.h"

namespace fs::unix_detail {

// What renameInPlace falls back to where the file system lacks RENAME_NOREPLACE: a hard link,
// which never replaces either, then removal of the old name; false where no link can be made
// (another file system, no hard links there): a copy is needed. If the old name cannot be
// removed the link is undone.
bool renameByLink(const Path &from, const Path &to);

} // namespace fs::unix_detail
