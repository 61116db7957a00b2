/*
 * Writes and renames files with POSIX and Linux system calls and turns every failure into a
 * DvfError. renameNoReplace first tries an atomic no-replace rename. Where the flag is unsupported
 * it falls back to a hard link followed by an unlink, and across file systems it uses
 * moveAcrossFileSystems. failRename picks the error number for failures on that path. writeAll is
 * shared by the copy and by writePrivateFile.
 */
#include "platform/file_ops.h"
#include "platform/errors.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
// The flag's value in the kernel's renameat2 interface, for system headers that do not define it.
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace platform {

namespace {

bool writeAll(int fd, const char *data, size_t n)
{
    // write may take only part of the buffer. The loop advances by what was written and retries
    // after a signal, so true means every byte went out.
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}

[[noreturn]] void failRename(int e, const QByteArray &from)
{
    struct stat st;
    // ENOENT is ambiguous. lstat, which does not follow links, shows whether the source itself is
    // missing (FileNotFound) or a folder on either path is missing (PathNotFound).
    if (e == ENOENT && ::lstat(from.constData(), &st) != 0)
        raise(err::FileNotFound);
    if (e == ENOENT)
        raise(err::PathNotFound);
    throw fromErrno(e);
}

// Copy, then remove the original; the copy is made with O_EXCL so nothing is replaced.
void moveAcrossFileSystems(const QByteArray &from, const QByteArray &to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        failRename(errno, from);
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        raise(err::PathFileAccess);
    }
    // O_EXCL makes creation fail when the target exists, so a file appearing at that moment is
    // never overwritten. The copy keeps the source's permission bits.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        failRename(e, from);
    }
    int e = 0;
    char buf[1 << 16];
    for (;;) {
        const ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            e = errno;
            break;
        }
        if (r == 0)
            break;
        if (!writeAll(out, buf, size_t(r))) {
            e = errno;
            break;
        }
    }
    // The copy is synced before the original is removed. An error from read, write, fsync or close
    // deletes the partial copy.
    if (e == 0 && ::fsync(out) != 0)
        e = errno;
    if (::close(out) != 0 && e == 0)
        e = errno;
    ::close(in);
    if (e != 0) {
        ::unlink(to.constData());
        throw fromErrno(e);
    }
    if (::unlink(from.constData()) != 0) {
        e = errno;
        ::unlink(to.constData());   // keep exactly one file: the original
        throw fromErrno(e);
    }
}

} // namespace

void writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray p = QFile::encodeName(path);
    // O_NOFOLLOW refuses a symbolic link at the path. There is no O_TRUNC, so the owner and type
    // are checked before any content is dropped.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw fromErrno(errno, path);
    struct stat st;
    int e = 0;
    if (::fstat(fd, &st) != 0)
        e = errno;
    else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        e = EACCES;
    else if (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0 || !writeAll(fd, bytes.constData(), size_t(bytes.size())))
        e = errno;
    if (::close(fd) != 0 && e == 0)
        e = errno;
    if (e != 0)
        throw fromErrno(e, path);
}

void renameNoReplace(const QString &fromPath, const QString &toPath)
{
    if (toPath.isEmpty() || fromPath.isEmpty())
        raise(fromPath.isEmpty() ? err::FileNotFound : err::BadFileName);
    const QByteArray from = QFile::encodeName(fromPath);
    const QByteArray to = QFile::encodeName(toPath);
    // renameat2 is called through syscall. RENAME_NOREPLACE makes the kernel refuse an existing
    // target atomically.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    int e = errno;
    if (e == ENOSYS || e == EINVAL) {
        // File systems without RENAME_NOREPLACE: a hard link also refuses an existing target.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return;
        }
        e = errno;
        if (e == EXDEV) {
            moveAcrossFileSystems(from, to);
            return;
        }
        failRename(e, from);
    }
    if (e == EXDEV) {
        moveAcrossFileSystems(from, to);
        return;
    }
    failRename(e, from);
}

} // namespace platform
