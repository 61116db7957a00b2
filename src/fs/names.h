#pragma once
#include "fs/paths.h"

#include <QStringView>

namespace fs {

// Whether Windows keeps a file name typed as `name` under that very name: not empty, no trailing
// blank or dot (which Windows strips from every path but the "\\?\" ones), no character it refuses
// in names (<>:"/\|?* and the control characters), not a device name (CON, PRN, AUX, NUL, COM0-9,
// LPT0-9, also with an extension). Explorer and most programs cannot open, rename or remove a file
// named otherwise. The same answer on every system.
bool windowsKeepsName(QStringView name);

// Throws DvfError 52 when `to` gives the file at `from` a new name that this system would not keep
// as typed (on Windows, see windowsKeepsName). The name the file already has, read from disk, is
// never refused: a move to another folder keeps it whatever it is.
void requireKeepableName(const Path &from, const Path &to);

} // namespace fs
