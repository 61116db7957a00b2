#pragma once
#include <QStringList>

class QMimeData;

namespace Module2 {

// The clipboard content that file managers paste as a copy of these files: text/uri-list
// (CR LF between URIs) and x-special/gnome-copied-files ("copy", then one URI per line).
QMimeData *fileCopyMimeData(const QStringList &paths);

// Puts the files on the clipboard, replacing everything that was there. True when the
// clipboard took them.
bool CopyFilesToClipboard(const QStringList &paths);

} // namespace Module2
