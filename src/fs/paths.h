#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Paths in the program's form: "/" between folders, no trailing "/" but for the root.
namespace fs {

// A path as the file system knows it: its exact bytes, which is what reaches the file, so that a
// folder whose name is not valid text is reached like any other. Shown only through shownPath().
using Path = QByteArray;

// `folder` and `name` with one "/" between them, none more when the folder already ends in one.
QString joinPath(const QString &folder, const QString &name);
Path joinPath(const Path &folder, const Path &name);

// The folder above `path`; "/" for a path just under the root and for the root itself.
Path parentFolder(const Path &path);

// How long the root at the start of a path is: 1 for "/"; on Windows 3 for "C:/", 2 for "C:",
// the whole "//server/share/" for a share; 0 for a relative path.
qsizetype rootLength(const Path &path);

// The root a path starts with, as a folder ending in "/": "/", on Windows "C:/" or
// "//server/share/"; empty for a relative path.
Path rootOf(const Path &path);
// Whether `path` is the root of its volume: nothing is above it.
bool isRoot(const Path &path);
// Whether `path` is `folder` or lies inside it. On Windows the root compares without case ("c:\x"
// is on "C:/") and a backslash is the program's "/".
bool isWithin(const Path &path, const Path &folder);
// Where the window goes when nothing nearer can be read: "/", on Windows the system drive's root.
Path systemRoot();

// An absolute, clean path: relative to the current folder, "." and ".." resolved by their text,
// no "//", no trailing "/" but for the root. On Windows a path on a drive without a root ("D:x",
// "C:") is relative to that drive's current folder, as the system takes it; no name loses a
// trailing dot or blank.
Path normalFolder(const Path &path);

// The process's current folder. Throws DvfError when it cannot be learnt (it was removed, or a
// part of it may not be read).
Path currentFolder();
// Makes `folder` the process's current folder; false when it cannot be entered.
bool setCurrentFolder(const Path &folder);

// Between a path and the text Qt takes and gives for it (QDir, QUrl, QFileSystemWatcher, a
// typed name): exact both ways for any path that is text; on Windows exact for every name, lone
// surrogates included, and a backslash in the text is the program's "/".
Path pathOf(const QString &text);
QString textOf(const Path &path);

// The program's arguments, each as the system handed it over, the program's own path first: on
// Windows from the wide command line, since the bytes of `argv` have lost what the code page
// cannot hold.
QList<QByteArray> programArguments(int argc, char *argv[]);

// The text a path is shown as: the same rule as a file name's (text/shown_name.h), so that
// bytes that are not text show as U+FFFD and the path keeps one line; with the system's own
// separator, a backslash on Windows (pathOf takes it back).
QString shownPath(const Path &path);

} // namespace fs
