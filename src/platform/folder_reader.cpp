#include "platform/folder_reader.h"
#include "platform/errors.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

void sortNames(QStringList &names)
{
    // Fold once per name, not once per comparison.
    std::vector<QString> keys;
    keys.reserve(names.size());
    for (const QString &n : names)
        keys.push_back(n.toCaseFolded());
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype i : order)
        sorted.append(std::move(names[i]));
    names = std::move(sorted);
}

QStringList readFolder(const QString &folder, ReadWhat what)
{
    const QByteArray encoded = QFile::encodeName(folder);
    const int dfd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        throw fromErrno(errno, folder);
    DIR *dir = ::fdopendir(dfd);
    if (!dir) {
        const int e = errno;
        ::close(dfd);
        throw fromErrno(e, folder);
    }
    QStringList names;
    errno = 0;
    while (const dirent *ent = ::readdir(dir)) {
        if (ent->d_name[0] == '.')
            continue;   // hidden names, "." and ".."
        unsigned char type = ent->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(dfd, ent->d_name, &st, 0) != 0)
                continue;   // dangling link
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if ((what == ReadWhat::Files && type == DT_REG) || (what == ReadWhat::Folders && type == DT_DIR))
            names.append(QFile::decodeName(ent->d_name));
        errno = 0;
    }
    const int readErr = errno;
    ::closedir(dir);
    if (readErr != 0)
        throw fromErrno(readErr, folder);
    sortNames(names);
    return names;
}

} // namespace platform
