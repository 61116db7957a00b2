#include "fs/file_ops.h"
#include "fs/errno_error.h"
#include "fs/unique_fd.h"
#include "inherited/errors.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace fs {

namespace {

bool writeAll(int fd, const char *data, size_t n)
{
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

// What a name is when it is not a regular file, for the refusals.
inherited::DvfError notAFile(mode_t mode)
{
    QString what;
    if (S_ISFIFO(mode))
        what = QStringLiteral("è una pipe con nome (FIFO), non un file");
    else if (S_ISSOCK(mode))
        what = QStringLiteral("è un socket, non un file");
    else if (S_ISCHR(mode))
        what = QStringLiteral("è una periferica a caratteri, non un file");
    else if (S_ISBLK(mode))
        what = QStringLiteral("è una periferica a blocchi, non un file");
    else if (S_ISDIR(mode))
        what = QStringLiteral("è una cartella, non un file");
    else if (S_ISLNK(mode))
        what = QStringLiteral("è un collegamento simbolico");
    else
        what = QStringLiteral("non è un file");
    return inherited::errorWithDetail(inherited::err::PathFileAccess, what);
}

// ENOENT from a call that names both paths: the old file is gone, or the new folder is missing.
[[noreturn]] void failWith(int e, const QByteArray &from)
{
    struct stat st;
    if (e == ENOENT && ::lstat(from.constData(), &st) != 0)
        inherited::raise(inherited::err::FileNotFound);
    throw fromErrno(e);
}

// Undoes a copy or link at `to` that has not become the file yet. Only the name made by us
// is removed: if something else took it meanwhile, it stays.
void removeMade(const QByteArray &to, const struct stat &made)
{
    struct stat now;
    if (::lstat(to.constData(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
        ::unlink(to.constData());
}

// Extended attributes, through one of the two families of calls (by descriptor, or by path
// without following a link). Returns 0 or the errno that stopped the copy. An attribute the
// target does not take (ENOTSUP: none at all, or not that name space) or the mover may not set
// (EPERM, EACCES: the trusted and security name spaces) is left out, as the owner is where it
// may not be set.
template <typename List, typename Get, typename Set>
int copyXattrs(List list, Get get, Set set)
{
    std::vector<char> names;
    for (;;) {
        const ssize_t n = list(nullptr, 0);
        if (n < 0)
            return (errno == ENOTSUP || errno == ENODATA) ? 0 : errno;
        if (n == 0)
            return 0;
        names.resize(size_t(n));
        const ssize_t m = list(names.data(), names.size());
        if (m >= 0) {
            names.resize(size_t(m));
            break;
        }
        if (errno != ERANGE) // ERANGE: the list grew meanwhile
            return errno;
    }
    std::vector<char> value;
    for (size_t i = 0; i < names.size();) {
        const char *name = names.data() + i;
        i += ::strnlen(name, names.size() - i) + 1;
        ssize_t len;
        for (;;) {
            len = get(name, nullptr, 0);
            if (len < 0)
                break;
            value.resize(size_t(len) + 1);
            len = get(name, value.data(), value.size());
            if (len >= 0 || errno != ERANGE)
                break;
        }
        if (len < 0) {
            if (errno == ENODATA)
                continue; // removed meanwhile
            return errno;
        }
        if (set(name, value.data(), size_t(len)) != 0 && errno != ENOTSUP && errno != EPERM && errno != EACCES)
            return errno;
    }
    return 0;
}

// Owner and group of `st`, where the mover may give them (EPERM, or EINVAL for an id that does
// not exist here, mean it may not). Returns 0 and in `kept` whether both were given, or the
// errno of a real failure.
template <typename Chown>
int copyOwner(Chown chown, const struct stat &st, bool &kept)
{
    kept = false;
    if (chown(st.st_uid, st.st_gid) == 0) {
        kept = true;
        return 0;
    }
    if (errno != EPERM && errno != EINVAL)
        return errno;
    if (chown(uid_t(-1), st.st_gid) != 0 && errno != EPERM && errno != EINVAL)
        return errno;
    return 0;
}

void moveRegularFile(const QByteArray &from, const QByteArray &to, const struct stat &seen)
{
    // O_NONBLOCK: should a FIFO take the file's place after the lstat, opening it must not wait.
    UniqueFd in(::open(from.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0)
        failWith(errno, from);
    struct stat st;
    if (::fstat(in.get(), &st) != 0)
        throw fromErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw notAFile(st.st_mode);
    if (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        throw inherited::errorWithDetail(inherited::err::PathFileAccess,
                                         QStringLiteral("il file è stato sostituito durante lo spostamento"));

    // Made private first: the real mode is given once the copy has its owner.
    UniqueFd out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    if (out.get() < 0)
        failWith(errno, from);
    struct stat made;
    int e = ::fstat(out.get(), &made) == 0 ? 0 : errno;
    if (e != 0) {
        // Without its identity the copy cannot be told apart from a later file of that name.
        out.close();
        ::unlink(to.constData());
        throw fromErrno(e);
    }

    std::vector<char> buf(size_t(1) << 17);
    while (e == 0) {
        const ssize_t r = ::read(in.get(), buf.data(), buf.size());
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            e = errno;
        else if (r == 0)
            break;
        else if (!writeAll(out.get(), buf.data(), size_t(r)))
            e = errno;
    }
    mode_t mode = st.st_mode & 07777;
    if (e == 0) {
        bool ownerKept = false;
        e = copyOwner([&](uid_t u, gid_t g) { return ::fchown(out.get(), u, g); }, st, ownerKept);
        if (!ownerKept)
            mode &= ~mode_t(S_ISUID | S_ISGID); // as mv: no set-ID bits on a file of another owner
    }
    // After the owner: a change of owner clears security.capability.
    if (e == 0)
        e = copyXattrs([&](char *l, size_t n) { return ::flistxattr(in.get(), l, n); },
                       [&](const char *k, void *v, size_t n) { return ::fgetxattr(in.get(), k, v, n); },
                       [&](const char *k, const void *v, size_t n) { return ::fsetxattr(out.get(), k, v, n, 0); });
    // After the owner too, which clears the set-ID bits; not narrowed by the umask.
    if (e == 0 && ::fchmod(out.get(), mode) != 0)
        e = errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (e == 0 && ::futimens(out.get(), times) != 0)
        e = errno;
    if (e == 0 && ::fsync(out.get()) != 0)
        e = errno;
    if (out.close() != 0 && e == 0)
        e = errno;
    // The old name goes only while it is still the file that was copied.
    struct stat now;
    if (e == 0 && (::lstat(from.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)) {
        removeMade(to, made);
        throw inherited::errorWithDetail(inherited::err::PathFileAccess,
                                         QStringLiteral("il file è stato sostituito durante lo spostamento"));
    }
    if (e == 0 && ::unlink(from.constData()) != 0)
        e = errno;
    if (e != 0) {
        removeMade(to, made);
        throw fromErrno(e);
    }
}

void moveSymbolicLink(const QByteArray &from, const QByteArray &to, const struct stat &st)
{
    QByteArray target(qMax<qsizetype>(st.st_size, 255) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(from.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            failWith(errno, from);
        if (n < target.size()) {
            target.truncate(n);
            break;
        }
        target.resize(target.size() * 2); // it grew since the lstat
    }
    if (::symlink(target.constData(), to.constData()) != 0)
        failWith(errno, from);
    struct stat made;
    if (::lstat(to.constData(), &made) != 0) {
        const int e = errno;
        ::unlink(to.constData());
        throw fromErrno(e);
    }
    int e = 0;
    bool ownerKept = false; // a link has no set-ID bits to drop
    e = copyOwner([&](uid_t u, gid_t g) { return ::lchown(to.constData(), u, g); }, st, ownerKept);
    if (e == 0)
        e = copyXattrs([&](char *l, size_t n) { return ::llistxattr(from.constData(), l, n); },
                       [&](const char *k, void *v, size_t n) { return ::lgetxattr(from.constData(), k, v, n); },
                       [&](const char *k, const void *v, size_t n) { return ::lsetxattr(to.constData(), k, v, n, 0); });
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (e == 0 && ::utimensat(AT_FDCWD, to.constData(), times, AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOTSUP)
        e = errno;
    if (e == 0 && ::unlink(from.constData()) != 0)
        e = errno;
    if (e != 0) {
        removeMade(to, made);
        throw fromErrno(e);
    }
}

void moveByCopy(const QByteArray &from, const QByteArray &to)
{
    // The type first, without opening anything: opening a FIFO could wait for ever.
    struct stat st;
    if (::lstat(from.constData(), &st) != 0)
        failWith(errno, from);
    if (S_ISREG(st.st_mode))
        moveRegularFile(from, to, st);
    else if (S_ISLNK(st.st_mode))
        moveSymbolicLink(from, to, st);
    else
        throw notAFile(st.st_mode);
}

} // namespace

void writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray p = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO planted at the name makes the open fail (ENXIO) or the type check
    // below refuse it, instead of waiting for a reader.
    UniqueFd fd(::open(p.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        const int e = errno;
        struct stat st;
        if ((e == ELOOP || e == ENXIO || e == EISDIR) && ::lstat(p.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            throw notAFile(st.st_mode);
        throw fromErrno(e);
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        throw fromErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw notAFile(st.st_mode);
    int e = 0;
    if (st.st_uid != ::geteuid())
        e = EACCES;
    else if (::fchmod(fd.get(), 0600) != 0 || ::ftruncate(fd.get(), 0) != 0
             || !writeAll(fd.get(), bytes.constData(), size_t(bytes.size())))
        e = errno;
    if (fd.close() != 0 && e == 0)
        e = errno;
    if (e != 0)
        throw fromErrno(e);
}

namespace detail {

void renameByLink(const QByteArray &from, const QByteArray &to)
{
    if (::link(from.constData(), to.constData()) != 0) {
        const int e = errno;
        // No link here: another file system, one without hard links (EPERM), or a file with
        // too many. A copy made with O_EXCL does not replace anything either.
        if (e == EXDEV || e == EPERM || e == ENOTSUP || e == EMLINK) {
            moveByCopy(from, to);
            return;
        }
        failWith(e, from);
    }
    if (::unlink(from.constData()) != 0) {
        // Two names for one file is not a rename: take the new one back and say why.
        const int e = errno;
        struct stat made;
        if (::lstat(to.constData(), &made) == 0)
            removeMade(to, made);
        throw fromErrno(e);
    }
}

} // namespace detail

void renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (from.isEmpty())
        inherited::raise(inherited::err::FileNotFound);
    if (to.isEmpty())
        inherited::raise(inherited::err::BadFileName);
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return;
    const int e = errno;
    if (e == ENOSYS || e == EINVAL) {
        // A kernel or file system without RENAME_NOREPLACE.
        detail::renameByLink(from, to);
        return;
    }
    if (e == EXDEV) {
        moveByCopy(from, to);
        return;
    }
    failWith(e, from);
}

void requireOpenableFile(const QByteArray &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(path.constData(), &st) != 0) {
        const int e = path.isEmpty() ? ENOENT : errno;
        if (e == ENOENT)
            inherited::raise(inherited::err::FileNotFound);
        throw fromErrno(e);
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT)
            throw inherited::errorWithDetail(inherited::err::FileNotFound,
                                             QStringLiteral("il collegamento simbolico non porta a nessun file"));
        throw fromErrno(e);
    }
    if (!S_ISREG(st.st_mode))
        throw notAFile(st.st_mode);
}

std::optional<FileFacts> fileFacts(const QByteArray &path)
{
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return std::nullopt;
        throw fromErrno(errno);
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        throw fromErrno(errno);
    return FileFacts{S_ISREG(st.st_mode), qint64(st.st_size)};
}

} // namespace fs
