#include "fs/paths.h"

#include "text/shown_name.h"

#include <QDir>
#include <QList>

namespace fs {

// The system's part, in paths_unix.cpp or paths_win.cpp: a path as typed on that system in the
// program's form ("/" between names).
Path inProgramForm(const Path &path);

namespace {

// The root a path starts with, as a folder: always ending in "/".
Path rootOf(const Path &path, qsizetype root)
{
    const Path head = path.left(root);
    return head.endsWith('/') ? head : head + '/';
}

} // namespace

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

Path joinPath(const Path &folder, const Path &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

Path parentFolder(const Path &path)
{
    const qsizetype root = rootLength(path);
    const qsizetype cut = path.lastIndexOf('/');
    if (cut < qMax<qsizetype>(root, 1))
        return root > 0 ? rootOf(path, root) : Path("/");
    return path.left(cut);
}

Path normalFolder(const Path &given)
{
    const Path path = inProgramForm(given);
    Path absolute = path;
    qsizetype root = rootLength(path);
    if (root == 0) {
        const Path current = currentFolder();
        // "/x" where a root also names its drive: on the current folder's drive.
        absolute = path.startsWith('/') ? current.left(rootLength(current)) + path : joinPath(current, path);
        root = rootLength(absolute);
    }
    QList<QByteArray> kept;
    for (const QByteArray &part : absolute.mid(root).split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return rootOf(absolute, root) + kept.join('/');
}

QString shownPath(const Path &path)
{
    return QDir::toNativeSeparators(text::shownName(path));
}

} // namespace fs
