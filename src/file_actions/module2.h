#pragma once
#include <QByteArray>
#include <QList>

class QMimeData;

namespace Module2 {

// The clipboard content that file managers paste as a copy of these files, given by their
// exact path bytes: text/uri-list (CR LF between URIs) and x-special/gnome-copied-files
// ("copy", then one URI per line); on Windows also "Preferred DropEffect" = copy, beside the
// CF_HDROP that Qt makes of the URI list. Bytes that are not UTF-8 stay percent-encoded.
QMimeData *fileCopyMimeData(const QList<QByteArray> &paths);

// Puts the files on the clipboard, replacing everything that was there. True when the
// clipboard took them.
bool CopyFilesToClipboard(const QList<QByteArray> &paths);

} // namespace Module2
