#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace fs {

// Writes `bytes` to `path`, replacing what was there: created 0600, never through a symbolic
// link, truncated only once it is open, and refused (without blocking) when the name is a FIFO
// or anything else that is not a regular file of this user. Throws DvfError.
void writePrivateFile(const QString &path, const QByteArray &bytes);

// What a long copy reports and obeys; both may be empty. `progress` is called from the thread
// that copies, after each piece, with the bytes copied and the file's size; `cancelled` is read
// before each piece.
struct CopyControl {
    std::function<void(qint64 done, qint64 total)> progress;
    const std::atomic<bool> *cancelled = nullptr;
};

// Gives the file `from` the path `to`; both are the exact bytes of the names. `to` may be in
// another folder or on another file system. Never replaces an existing file, also not when
// one appears at the last moment.
// Across file systems the file is copied into an unnamed file in the target folder (or, where the
// file system has none, a hidden name of its own there), which gets the name `to` only once it is
// whole and on disk, with what `mv` keeps: content, permission bits, access and modification times
// to the nanosecond, owner and group where the mover may set them (else the set-user-ID and
// set-group-ID bits are dropped), extended attributes where the target takes them. The original
// is removed only after that, and only while it is still the file that was copied. A symbolic link
// arrives as a link with the same target text. FIFOs, sockets, devices and folders are refused,
// not recreated. On any failure, or when cancelled (error 18), the original is left as it was and
// nothing of the copy stays behind; killed at any moment, the new name is absent or whole.
// Throws DvfError with an Italian description of the real cause.
void renameNoReplace(const QByteArray &from, const QByteArray &to, const CopyControl &control = {});

// The two halves of renameNoReplace, for callers that run the long one elsewhere: the rename
// within one file system, instant (false when a copy is needed: another file system), and the
// move by copy.
bool renameInPlace(const QByteArray &from, const QByteArray &to);
void moveByCopy(const QByteArray &from, const QByteArray &to, const CopyControl &control = {});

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
// What renameInPlace falls back to where the file system lacks RENAME_NOREPLACE: a hard link,
// which never replaces either, then removal of the old name; false where no link can be made
// (another file system, no hard links there): a copy is needed. If the old name cannot be
// removed the link is undone. Public so that it can be tested on file systems that have
// RENAME_NOREPLACE.
bool renameByLink(const QByteArray &from, const QByteArray &to);

// Seams for the tests: a copy fails with `injectedErrno` once it would write past
// `failWritesAfter` bytes (-1: never); with `unnamedCopies` off, copies take the hidden-name way
// that file systems without O_TMPFILE need.
extern std::atomic<qint64> failWritesAfter;
extern std::atomic<int> injectedErrno;
extern std::atomic<bool> unnamedCopies;
// While set, a copy waits after each piece it reported (until cancelled): a move held half done.
extern std::atomic<bool> holdCopies;
} // namespace detail

} // namespace fs
