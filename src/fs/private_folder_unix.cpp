#include "fs/errno_unix.h"
#include "fs/private_folder.h"
#include "fs/unique_fd_unix.h"
#include "inherited/errors.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs {

namespace {

// Qt hands back its fallback (/tmp/runtime-USER) too, which another user may have made first.
bool onlyMine(const QByteArray &folder)
{
    struct stat st;
    return !folder.isEmpty() && ::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) == 0 && ::access(folder.constData(), W_OK | X_OK) == 0;
}

// Empties the folder open at `dfd`. unlinkat never follows a link, and a sub-folder is
// entered only through O_NOFOLLOW, so nothing outside is touched.
void removeContents(int dfd)
{
    std::vector<QByteArray> names; // listed first: removing while reading may skip names
    {
        UniqueFd listFd(::dup(dfd));
        if (!listFd.valid())
            return;
        UniqueDir dir(::fdopendir(listFd.get()));
        if (!dir.get())
            return;
        listFd.release(); // the stream owns it now
        while (const dirent *ent = ::readdir(dir.get())) {
            const QByteArray name(ent->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
    }
    for (const QByteArray &name : names) {
        if (::unlinkat(dfd, name.constData(), 0) == 0 || errno != EISDIR)
            continue;
        const UniqueFd sub(::openat(dfd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub.valid())
            continue;
        removeContents(sub.get());
        ::unlinkat(dfd, name.constData(), AT_REMOVEDIR);
    }
}

} // namespace

PrivateFolder::PrivateFolder() : PrivateFolder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)) {}

PrivateFolder::PrivateFolder(const QString &runtimeFolder)
{
    const QByteArray runtime = QFile::encodeName(runtimeFolder);
    QByteArray made;
    if (onlyMine(runtime)) {
        QByteArray name = runtime + "/dravina-files-XXXXXX";
        if (::mkdtemp(name.data()))
            made = name;
    }
    if (made.isEmpty()) {
        // mkdtemp makes the folder 0700 with a name nobody could take first.
        QByteArray name = QFile::encodeName(QDir::tempPath()) + "/dravina-files-XXXXXX";
        if (!::mkdtemp(name.data()))
            throw fromErrno(errno);
        made = name;
    }
    struct stat st;
    int e = 0;
    {
        const UniqueFd fd(::open(made.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid())
            e = errno;
        else if (::fchmod(fd.get(), 0700) != 0 || ::fstat(fd.get(), &st) != 0) // mkdtemp's 0700 less the umask
            e = errno;
    }
    if (e != 0) {
        ::rmdir(made.constData());
        throw fromErrno(e);
    }
    path_ = QFile::decodeName(made);
    device_ = st.st_dev;
    inode_ = st.st_ino;
}

PrivateFolder::~PrivateFolder()
{
    const QByteArray folder = QFile::encodeName(path_);
    const UniqueFd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return;
    struct stat st;
    // Only the folder made here: not one that took its name since.
    if (::fstat(fd.get(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) {
        removeContents(fd.get());
        ::rmdir(folder.constData());
    }
}

} // namespace fs
