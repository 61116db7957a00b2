#pragma once
#include <QByteArray>
#include <QString>

// Paths in the program's Linux form: "/" between folders, no trailing "/" but for the root.
namespace fs {

// `folder` and `name` with one "/" between them, none more when the folder already ends in one.
QString joinPath(const QString &folder, const QString &name);
QByteArray joinPath(const QByteArray &folder, const QByteArray &name);

// The folder above `path`; "/" for a path just under the root and for the root itself.
QString parentFolder(const QString &path);

// An absolute, clean path: relative to the current folder, "." and ".." resolved by their text,
// no trailing "/" but for the root.
QString normalFolder(const QString &path);

} // namespace fs
