#include "fs/errno_unix.h"
#include "fs/tree_walk_system.h"
#include "fs/unique_fd_unix.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs::walk {

class OpenFolder {
public:
    explicit OpenFolder(int fd) : fd(fd) {}
    UniqueFd fd;
};

namespace {

// A walk keeps a folder open while its sub-folders wait: a deep tree holds one per level.
void allowEveryOpenFolder()
{
    static const bool raised = [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
            return false;
        limit.rlim_cur = limit.rlim_max;
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }();
    (void)raised;
}

ListedFacts factsOf(const struct stat &st, bool link)
{
    ListedFacts f;
    f.size = qint64(st.st_size);
    f.modified = qint64(st.st_mtim.tv_sec);
    if ((st.st_mode & 0222) == 0)
        f.attributes |= ListedFacts::ReadOnly;
    if (link)
        f.attributes |= ListedFacts::Link;
    return f;
}

// The folder's entries in batches of 64 KiB, each with its type: no call per name but where the
// file system does not say the type, the name is a link, or the file's facts are wanted.
void readEntries(int fd, FolderRead &read, bool facts)
{
    constexpr size_t BufferSize = 64 * 1024;
    thread_local const std::unique_ptr<char[]> buffer(new char[BufferSize]);
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer.get(), BufferSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fromErrno(errno);
        }
        if (got == 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer.get() + at);
            at += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] == '.')
                continue; // hidden names, "." and ".."
            unsigned char type = entry->d_type;
            struct stat st;
            bool statted = false; // `st` is the file's own
            if (type == DT_UNKNOWN) {
                statted = true;
                if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // gone since
                type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : 0;
            }
            if (type == DT_LNK) {
                // A link to a file is a file; a link to a folder is not entered, nor is it a line.
                if (::fstatat(fd, name, &st, 0) != 0)
                    continue;
                if (S_ISDIR(st.st_mode))
                    read.linkedFolders.append(QByteArrayView(name, qsizetype(std::strlen(name))));
                if (!S_ISREG(st.st_mode))
                    continue;
                if (facts)
                    read.facts.push_back(factsOf(st, true));
                read.files.append(QByteArrayView(name, qsizetype(std::strlen(name))));
                continue;
            }
            if (type == DT_REG) {
                if (facts) {
                    // A file whose facts cannot be read (a folder that may be listed but not
                    // searched) is still listed, its facts unknown.
                    if (statted || ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                        read.facts.push_back(factsOf(st, false));
                    else
                        read.facts.emplace_back();
                }
                read.files.append(QByteArrayView(name, qsizetype(std::strlen(name))));
            } else if (type == DT_DIR)
                read.folders.append(QByteArrayView(name, qsizetype(std::strlen(name))));
        }
    }
}

} // namespace

FolderRead readFolder(const OpenFolderPtr &parent, QByteArrayView name, const Path &path, bool facts)
{
    allowEveryOpenFolder();
    // A sub-folder is opened from its parent, never through a link: one swapped for a link since
    // its parent was read is not followed.
    const int fd = parent
        ? ::openat(parent->fd.get(), name.toByteArray().constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
        : ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw fromErrno(errno);
    FolderRead read;
    read.folder = std::make_shared<OpenFolder>(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw fromErrno(errno);
    read.id = {quint64(st.st_dev), quint64(st.st_ino), 0};
    readEntries(fd, read, facts);
    return read;
}

} // namespace fs::walk
