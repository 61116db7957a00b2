#pragma once
#include <QByteArray>
#include <QString>

// Paths in the program's Linux form: "/" between folders, no trailing "/" but for the root. A
// path is kept as its exact bytes (QByteArray), which is what reaches the file system: a folder
// whose name is not valid text is reached like any other.
namespace fs {

// `folder` and `name` with one "/" between them, none more when the folder already ends in one.
QString joinPath(const QString &folder, const QString &name);
QByteArray joinPath(const QByteArray &folder, const QByteArray &name);

// The folder above `path`; "/" for a path just under the root and for the root itself.
QByteArray parentFolder(const QByteArray &path);

// An absolute, clean path: relative to the current folder, "." and ".." resolved by their text,
// no "//", no trailing "/" but for the root.
QByteArray normalFolder(const QByteArray &path);

// The process's current folder, by its bytes. Throws DvfError when it cannot be learnt (it was
// removed, or a part of it may not be read).
QByteArray currentFolder();

// The text a path is shown as: the same rule as a file name's (text/shown_name.h), so that
// bytes that are not text show as U+FFFD and the path keeps one line.
QString shownPath(const QByteArray &path);

} // namespace fs
