#pragma once
#include "fs/paths.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace fs {

// Writes `bytes` to `path`, replacing what was there: readable by this user alone, never through a
// symbolic link, emptied only once it is open, and refused (without waiting) when the name is
// anything but a regular file of this user. Throws DvfError.
void writePrivateFile(const QString &path, const QByteArray &bytes);

// What a long copy reports and obeys; every member may be left empty.
struct CopyControl {
    // Called on the thread that copies, after each piece, with the bytes copied and the file's
    // size. It may wait there (a paused move): the copy goes on when it returns.
    std::function<void(qint64 done, qint64 total)> progress;
    // Asked before each piece and before each step that follows the last byte, up to the naming.
    std::function<bool()> cancelled;
};

// Gives the file `from` the path `to`. `to` may be in another folder or on another file system.
// Never replaces an existing file, also not when one appears at the last moment.
// Across file systems the file is copied into an unnamed file in the target folder (or, where the
// file system has none, a hidden name of its own there), which gets the name `to` only once it is
// whole and on disk, with what a move keeps: content, permissions, access and modification times,
// owner where the mover may set it (else no bits that run the file as its owner), extended
// attributes where the target takes them. The original is removed only after that, and only while
// it is still the file that was copied (on Windows also of the same size and last write time); where the file system gives nothing that tells
// one file from another (some network shares on Windows), the original stays beside its named copy
// and the move says so (error 75). A symbolic link arrives as a link with the same target
// text, and its original goes only while it is still that link. Pipes, sockets, devices and folders
// are refused, not recreated. On any failure, or when cancelled before the copy has its name
// (error 18), the original is left as it was and nothing of the copy stays behind; once named, the
// move is finished whatever is asked. Killed at any moment, the new name is absent or whole.
// Throws DvfError with an Italian description of the real cause.
void renameNoReplace(const Path &from, const Path &to, const CopyControl &control = {});

// The two halves of renameNoReplace, for callers that run the long one elsewhere: the rename
// within one file system, instant (false when a copy is needed: another file system), and the
// move by copy.
bool renameInPlace(const Path &from, const Path &to);
void moveByCopy(const Path &from, const Path &to, const CopyControl &control = {});

// Throws DvfError unless `path` names a regular file (directly or through symbolic links).
// Nothing is opened: a pipe, socket, device or folder is refused by its type, so that no action
// started from a caret line can wait on a pipe; a missing name or a dangling link is reported as a
// file not found.
void requireOpenableFile(const Path &path);

// What a name is, learnt without waiting (a pipe in its place does not hold the open), following
// links. Nothing when the name does not exist; throws DvfError when it cannot be learnt.
struct FileFacts {
    bool regular = false;
    qint64 size = 0;
};
std::optional<FileFacts> fileFacts(const Path &path);

} // namespace fs
