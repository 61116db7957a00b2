/*
 * Lists either the regular files or the sub-folders of one folder, judging a link by what it
 * points at, and sorts the names case-insensitively. makeEntry builds a sort key for each name,
 * and sortedNames orders by key and then by exact name. readFolder and sortNames both go through
 * that pair. checkFolder only tests that the folder opens.
 */
#include "platform/folder_reader.h"
#include "platform/errors.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace platform {

namespace {

struct Entry {
    std::string key;   // the folded name, UTF-8: byte order is code-point order
    QString name;
};

Entry makeEntry(const char *raw)
{
    // ASCII names are lowered in place. Any byte at or above 0x80 switches to Qt's full case
    // folding of the decoded name.
    Entry e{raw, QFile::decodeName(raw)};
    bool ascii = true;
    for (char &c : e.key) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    if (!ascii)
        e.key = e.name.toCaseFolded().toStdString();
    return e;
}

// Byte keys compare fast and sit next to their names in memory.
QStringList sortedNames(std::vector<Entry> &entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int c = a.key.compare(b.key);
        // Equal keys fall back to the exact names, so "a.txt" and "A.txt" still get a fixed order.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (Entry &e : entries)
        names.append(std::move(e.name));
    return names;
}

} // namespace

void sortNames(QStringList &names)
{
    std::vector<Entry> entries;
    entries.reserve(size_t(names.size()));
    for (const QString &n : names)
        entries.push_back(makeEntry(QFile::encodeName(n).constData()));
    names = sortedNames(entries);
}

void checkFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw fromErrno(errno, folder);
    ::close(fd);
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
    std::vector<Entry> entries;
    // readdir returns null both at the end and on an error. errno, cleared before each call, tells
    // the two apart.
    errno = 0;
    while (const dirent *ent = ::readdir(dir)) {
        if (ent->d_name[0] == '.')
            continue;   // hidden names, "." and ".."
        unsigned char type = ent->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st;
            // Flags of 0 follow the link, so a link counts as the kind of entry it points at.
            if (::fstatat(dfd, ent->d_name, &st, 0) != 0)
                continue;   // dangling link
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if ((what == ReadWhat::Files && type == DT_REG) || (what == ReadWhat::Folders && type == DT_DIR))
            entries.push_back(makeEntry(ent->d_name));
        errno = 0;
    }
    const int readErr = errno;
    ::closedir(dir);
    if (readErr != 0)
        throw fromErrno(readErr, folder);
    return sortedNames(entries);
}

} // namespace platform
