#include "fs/errno_unix.h"
#include "fs/folder_scan.h"
#include "fs/unique_fd_unix.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs {

// One pass of readdir using the entry type; stat only for links and where the type is unknown.
// Hidden names and anything that is neither a file nor a folder are left out.
void scanFolder(const Path &folder, const std::function<void(QByteArrayView name, bool isFolder)> &found)
{
    UniqueFd folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        throw fromErrno(errno);
    const int dfd = folderFd.get();
    UniqueDir open(::fdopendir(dfd));
    if (!open.get())
        throw fromErrno(errno);
    folderFd.release(); // the stream owns it now

    errno = 0;
    while (const dirent *ent = ::readdir(open.get())) {
        if (ent->d_name[0] == '.')
            continue; // hidden names, "." and ".."
        unsigned char type = ent->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(dfd, ent->d_name, &st, 0) != 0) {
                errno = 0;
                continue; // a dangling link, or a name gone since
            }
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG || type == DT_DIR)
            found(QByteArrayView(ent->d_name, qsizetype(std::strlen(ent->d_name))), type == DT_DIR);
        errno = 0;
    }
    if (errno != 0)
        throw fromErrno(errno);
}

} // namespace fs
