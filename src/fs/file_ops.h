#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace fs {

// Writes `bytes` to `path`, replacing what was there: created 0600, never through a symbolic
// link, truncated only once it is open, and refused (without blocking) when the name is a FIFO
// or anything else that is not a regular file of this user. Throws DvfError.
void writePrivateFile(const QString &path, const QByteArray &bytes);

// Gives the file `from` the path `to`; both are the exact bytes of the names. `to` may be in
// another folder or on another file system. Never replaces an existing file, also not when
// one appears at the last moment.
// Across file systems the file is copied and the original removed only once the copy is
// complete and on disk; the copy keeps what `mv` keeps: content, permission bits, access and
// modification times to the nanosecond, owner and group where the mover may set them (else
// the set-user-ID and set-group-ID bits are dropped), extended attributes where the target
// takes them; a symbolic link arrives as a link with the same target text. FIFOs, sockets,
// devices and folders are refused, not recreated. On any failure the original is left as it
// was and no partial copy stays behind.
// Throws DvfError with an Italian description of the real cause.
void renameNoReplace(const QByteArray &from, const QByteArray &to);

// Throws DvfError unless `path` names a regular file (directly or through symbolic links).
// Nothing is opened: a FIFO, socket, device or folder is refused by its type, so that no
// action started from a caret line can block on a FIFO; a missing name or a dangling link
// is reported as a file not found.
void requireOpenableFile(const QByteArray &path);

// What a name is, learnt without blocking: opened with O_NONBLOCK (a FIFO in its place does not
// hold the open), following links, and given its type and size. Nothing when the name does not
// exist; throws DvfError when it cannot be learnt.
struct FileFacts {
    bool regular = false;
    qint64 size = 0;
};
std::optional<FileFacts> fileFacts(const QByteArray &path);

namespace detail {
// What renameNoReplace falls back to where the file system lacks RENAME_NOREPLACE: a hard
// link, which never replaces either, then removal of the old name; where no link can be made
// (another file system, no hard links there) the file is copied. If the old name cannot be
// removed the link is undone. Public so that it can be tested on file systems that have
// RENAME_NOREPLACE.
void renameByLink(const QByteArray &from, const QByteArray &to);
} // namespace detail

} // namespace fs
