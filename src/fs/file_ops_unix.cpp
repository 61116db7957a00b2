#include "fs/errno_unix.h"
#include "fs/file_ops.h"
#include "fs/file_ops_primitives.h"
#include "fs/file_ops_testing.h"
#include "fs/file_ops_unix.h"
#include "fs/paths.h"
#include "fs/unique_fd_unix.h"
#include "inherited/errors.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace fs {

using inherited::Cause;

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
    Cause what = Cause::NotAFile;
    if (S_ISFIFO(mode))
        what = Cause::IsPipe;
    else if (S_ISSOCK(mode))
        what = Cause::IsSocket;
    else if (S_ISCHR(mode))
        what = Cause::IsCharacterDevice;
    else if (S_ISBLK(mode))
        what = Cause::IsBlockDevice;
    else if (S_ISDIR(mode))
        what = Cause::FolderNotFile;
    else if (S_ISLNK(mode))
        what = Cause::IsSymbolicLink;
    return inherited::errorFor(what);
}

// ENOENT from a call that names both paths: the old file is gone, or the new folder is missing.
[[noreturn]] void failWith(int e, const QByteArray &from)
{
    struct stat st;
    if (e == ENOENT && ::lstat(from.constData(), &st) != 0)
        inherited::raise(Cause::FileNotFound);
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

void check(int e)
{
    if (e != 0)
        throw fromErrno(e);
}

detail::Kind kindOf(mode_t mode)
{
    using detail::Kind;
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISLNK(mode))
        return Kind::SymbolicLink;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISFIFO(mode))
        return Kind::Pipe;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    if (S_ISCHR(mode))
        return Kind::CharacterDevice;
    if (S_ISBLK(mode))
        return Kind::BlockDevice;
    return Kind::Other;
}

detail::Facts factsOf(const struct stat &st)
{
    detail::Facts facts;
    facts.kind = kindOf(st.st_mode);
    facts.identity.file = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
    // Written to while it was copied: the copy may not hold what the original now does.
    facts.identity.state = QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec))
        + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
    facts.size = qint64(st.st_size);
    return facts;
}

class UnixSource : public detail::Source {
public:
    UnixSource(const Path &from, const struct stat &st) : from_(from), st_(st) { seen_ = factsOf(st); }

    detail::Facts open() override
    {
        if (S_ISLNK(st_.st_mode)) {
            readTarget();
            return seen_;
        }
        // O_NONBLOCK: should a FIFO take the file's place after the lstat, opening it must not wait.
        fd_ = UniqueFd(::open(from_.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (!fd_.valid())
            failWith(errno, from_);
        if (::fstat(fd_.get(), &st_) != 0)
            throw fromErrno(errno);
        return factsOf(st_);
    }

    const Path &from() const { return from_; }
    // As opened: a regular file's, or the link's own as first seen.
    const struct stat &st() const { return st_; }
    int fd() const { return fd_.get(); }
    const QByteArray &linkTarget() const { return target_; }

private:
    void readTarget()
    {
        target_ = QByteArray(qMax<qsizetype>(st_.st_size, 255) + 1, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::readlink(from_.constData(), target_.data(), size_t(target_.size()));
            if (n < 0)
                failWith(errno, from_);
            if (n < target_.size()) {
                target_.truncate(n);
                return;
            }
            target_.resize(target_.size() * 2); // it grew since the lstat
        }
    }

    Path from_;
    struct stat st_;
    UniqueFd fd_;
    QByteArray target_;
};

// Writes what `in` holds from its start into `out`, reporting every few megabytes and stopping
// when asked to. Returns 0 or the errno that stopped it.
int copyData(int in, int out, qint64 total, const CopyControl &control, const seams::Faults &faults)
{
    constexpr qint64 ReportEvery = qint64(8) << 20;
    // Small enough to stay in the processor's cache on its way through, as cp's own buffer.
    std::vector<char> buf(size_t(128) << 10);
    bool kernelCopy = true;
    qint64 done = 0;
    qint64 reported = 0;
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    for (;;) {
        if (control.cancelled && control.cancelled())
            return ECANCELED;
        size_t want = kernelCopy ? size_t(ReportEvery) : buf.size();
        if (faults.failWritesAfter >= 0 && done + qint64(want) > faults.failWritesAfter)
            want = size_t(qMax<qint64>(0, faults.failWritesAfter - done));
        ssize_t n = -1;
        if (want == 0) {
            errno = faults.failWith == seams::Faults::Kind::DeviceIo ? EIO : ENOSPC;
        } else if (kernelCopy) {
            n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) && done == 0) {
                kernelCopy = false; // between these file systems the kernel cannot: read and write
                continue;
            }
        } else {
            n = ::read(in, buf.data(), want);
            if (n > 0 && !writeAll(out, buf.data(), size_t(n)))
                n = -1;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n > 0)
            done += n;
        if (n > 0 && done - reported < ReportEvery && done < total)
            continue;
        if (done > reported) {
            reported = done;
            if (control.progress)
                control.progress(done, total);
        }
        if (n == 0)
            return 0;
    }
}

// Where the copy is until it is whole: an unnamed file in the target folder (O_TMPFILE), given
// its name only at the end, or where the file system has none, a hidden name of its own in that
// folder; a link is made under a hidden name. Either way a kill at any moment leaves no partial
// file under the new name.
class UnixPendingCopy : public detail::PendingCopy {
public:
    UnixPendingCopy(const UnixSource &source, const detail::Move &move)
        : source_(source), to_(move.to), control_(move.control), faults_(move.faults)
    {
        if (isLink())
            makeLink();
        else
            makeFile();
    }
    ~UnixPendingCopy() override
    {
        fd_.reset();
        if (!hidden_.isEmpty() && !named_)
            ::unlink(hidden_.constData());
    }

    // The content, a link's none; called once the object is made, so that a failure removes it.
    void copyContent()
    {
        if (isLink())
            return;
        const int e = copyData(source_.fd(), fd_.get(), qint64(source_.st().st_size), control_, faults_);
        if (e == ECANCELED)
            inherited::raise(Cause::Cancelled);
        check(e);
    }

    void keep(detail::Keep what) override
    {
        using detail::Keep;
        const struct stat &st = source_.st();
        switch (what) {
        case Keep::Owner: {
            bool ownerKept = false;
            if (isLink()) {
                // A link has no set-ID bits to drop.
                check(copyOwner([&](uid_t u, gid_t g) { return ::lchown(hidden_.constData(), u, g); }, st, ownerKept));
                return;
            }
            check(copyOwner([&](uid_t u, gid_t g) { return ::fchown(fd_.get(), u, g); }, st, ownerKept));
            if (!ownerKept)
                mode_ &= ~mode_t(S_ISUID | S_ISGID); // as mv: no set-ID bits on a file of another owner
            return;
        }
        case Keep::ExtendedAttributes: {
            const QByteArray &from = source_.from();
            if (isLink()) {
                check(
                    copyXattrs([&](char *l, size_t n) { return ::llistxattr(from.constData(), l, n); },
                               [&](const char *k, void *v, size_t n) { return ::lgetxattr(from.constData(), k, v, n); },
                               [&](const char *k, const void *v, size_t n) {
                                   return ::lsetxattr(hidden_.constData(), k, v, n, 0);
                               }));
                return;
            }
            const int in = source_.fd();
            check(
                copyXattrs([&](char *l, size_t n) { return ::flistxattr(in, l, n); },
                           [&](const char *k, void *v, size_t n) { return ::fgetxattr(in, k, v, n); },
                           [&](const char *k, const void *v, size_t n) { return ::fsetxattr(fd_.get(), k, v, n, 0); }));
            return;
        }
        case Keep::Permissions:
            // Not narrowed by the umask. A link's own permissions are not the file system's to keep.
            if (!isLink())
                check(::fchmod(fd_.get(), mode_) == 0 ? 0 : errno);
            return;
        case Keep::Times: {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            if (!isLink())
                check(::futimens(fd_.get(), times) == 0 ? 0 : errno);
            else if (::utimensat(AT_FDCWD, hidden_.constData(), times, AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOTSUP)
                throw fromErrno(errno);
            return;
        }
        case Keep::Flush:
            if (!isLink())
                check(::fsync(fd_.get()) == 0 ? 0 : errno);
            return;
        }
    }

    void name() override
    {
        int e = 0;
        if (hidden_.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.get());
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to_.constData(), AT_SYMLINK_FOLLOW) != 0) {
                e = errno;
                // Without /proc, the descriptor itself (allowed to root).
                if (e == ENOENT && ::linkat(fd_.get(), "", AT_FDCWD, to_.constData(), AT_EMPTY_PATH) == 0)
                    e = 0;
            }
        } else if (faults_.noReplaceRenameMissing
                   || ::syscall(SYS_renameat2, AT_FDCWD, hidden_.constData(), AT_FDCWD, to_.constData(),
                                RENAME_NOREPLACE)
                       != 0) {
            e = faults_.noReplaceRenameMissing ? ENOSYS : errno;
            if (e == EINVAL || e == ENOSYS) {
                // No RENAME_NOREPLACE there: a link never replaces either. The copy is named only
                // once its hidden name is gone; else the new name is taken back, and the hidden
                // one goes with this object.
                e = ::link(hidden_.constData(), to_.constData()) == 0 ? 0 : errno;
                if (e == 0 && (faults_.hiddenNameStays || ::unlink(hidden_.constData()) != 0)) {
                    e = faults_.hiddenNameStays ? EBUSY : errno;
                    removeMade(to_, made_);
                }
            }
        }
        if (e != 0)
            failWith(e, source_.from());
        named_ = true;
        // The new name itself must survive a power cut, not only the data.
        const UniqueFd folder(::open(parentFolder(to_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.valid())
            ::fsync(folder.get());
    }

    void finish() override { check(fd_.close() == 0 ? 0 : errno); }
    void takeBack() noexcept override { removeMade(to_, made_); }

private:
    bool isLink() const { return S_ISLNK(source_.st().st_mode); }

    void makeFile()
    {
        mode_ = source_.st().st_mode & 07777;
        const bool unnamed = !faults_.hiddenNameOnly;
        const QByteArray folder = parentFolder(to_);
        if (unnamed)
            fd_ = UniqueFd(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (!fd_.valid()) {
            if (unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                throw fromErrno(errno);
            madeHidden([&](const QByteArray &name) {
                // Made private first, like the unnamed file.
                fd_ = UniqueFd(
                    ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
                return fd_.valid();
            });
        }
        if (::fstat(fd_.get(), &made_) != 0) {
            const int e = errno;
            if (!hidden_.isEmpty())
                ::unlink(hidden_.constData()); // no destructor for an object not made
            throw fromErrno(e);
        }
    }

    void makeLink()
    {
        madeHidden(
            [&](const QByteArray &name) { return ::symlink(source_.linkTarget().constData(), name.constData()) == 0; });
        if (::lstat(hidden_.constData(), &made_) != 0) {
            const int e = errno;
            ::unlink(hidden_.constData());
            throw fromErrno(e);
        }
    }

    // Makes a hidden name with `make`, which says whether it could, with errno set when not.
    template <typename Make>
    void madeHidden(Make make)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = detail::hiddenNameFor(to_);
            if (make(name)) {
                hidden_ = name;
                return;
            }
            if (errno != EEXIST)
                throw fromErrno(errno);
        }
        throw fromErrno(EEXIST);
    }

    const UnixSource &source_;
    const QByteArray to_;
    const CopyControl &control_;
    const seams::Faults &faults_;
    UniqueFd fd_;
    QByteArray hidden_;
    struct stat made_ {};
    mode_t mode_ = 0;
    bool named_ = false;
};

class UnixOriginal : public detail::Original {
public:
    UnixOriginal(const Path &from, const struct stat &st) : from_(from) { identity_ = factsOf(st).identity; }
    const detail::Identity &identity() const override { return identity_; }
    void remove() override { check(::unlink(from_.constData()) == 0 ? 0 : errno); }

private:
    Path from_;
    detail::Identity identity_;
};

} // namespace

namespace detail {

std::unique_ptr<Source> findSource(const Move &move)
{
    struct stat st;
    if (::lstat(move.from.constData(), &st) != 0)
        failWith(errno, move.from);
    return std::make_unique<UnixSource>(move.from, st);
}

bool nameTaken(const Path &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

std::unique_ptr<PendingCopy> copyBeside(Source &source, const Move &move)
{
    auto copy = std::make_unique<UnixPendingCopy>(static_cast<UnixSource &>(source), move);
    copy->copyContent();
    return copy;
}

std::unique_ptr<Original> holdOriginal(const Move &move)
{
    struct stat st;
    if (::lstat(move.from.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return nullptr; // gone
        throw fromErrno(errno);
    }
    return std::make_unique<UnixOriginal>(move.from, st);
}

qint64 currentProcess()
{
    return qint64(::getpid());
}

bool processRuns(qint64 process)
{
    return ::kill(pid_t(process), 0) == 0 || errno != ESRCH;
}

void removeStaleCopies(const Path &to)
{
    const Path folder = parentFolder(to);
    UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    if (dir.get() < 0)
        return;
    const int scan = ::dup(dir.get());
    DIR *entries = scan < 0 ? nullptr : ::fdopendir(scan);
    if (!entries) {
        if (scan >= 0)
            ::close(scan);
        return;
    }
    while (const dirent *e = ::readdir(entries)) {
        const QByteArray name(e->d_name);
        const qint64 owner = staleCopyOwner(name);
        if (owner == 0 || owner == currentProcess() || processRuns(owner))
            continue;
        struct stat st;
        if (::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dir.get(), name.constData(), 0);
    }
    ::closedir(entries);
}

} // namespace detail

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

namespace unix_detail {

bool renameByLink(const QByteArray &from, const QByteArray &to)
{
    if (::link(from.constData(), to.constData()) != 0) {
        const int e = errno;
        // No link here: another file system, one without hard links (EPERM), or a file with
        // too many. A copy is needed; it does not replace anything either.
        if (e == EXDEV || e == EPERM || e == ENOTSUP || e == EMLINK)
            return false;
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
    return true;
}

} // namespace unix_detail

bool renameInPlace(const QByteArray &from, const QByteArray &to)
{
    if (from.isEmpty())
        inherited::raise(Cause::FileNotFound);
    if (to.isEmpty())
        inherited::raise(inherited::err::BadFileName);
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const int e = errno;
    if (e == ENOSYS || e == EINVAL)
        return unix_detail::renameByLink(from, to); // a kernel or file system without RENAME_NOREPLACE
    if (e == EXDEV)
        return false;
    failWith(e, from);
}

void requireOpenableFile(const QByteArray &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(path.constData(), &st) != 0) {
        const int e = path.isEmpty() ? ENOENT : errno;
        if (e == ENOENT)
            inherited::raise(Cause::FileNotFound);
        throw fromErrno(e);
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT)
            inherited::raise(Cause::DanglingLink);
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
