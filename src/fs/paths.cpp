#include "fs/paths.h"

#include "text/shown_name.h"

#include <QDir>
#include <QList>

namespace fs {

// The system's part, in paths_unix.cpp or paths_win.cpp: a path as typed on that system in the
// program's form ("/" between names), and the current folder of a drive ("C:"), which only
// Windows has.
Path inProgramForm(const Path &path);
Path currentFolderOfDrive(const Path &drive);

namespace {

// The root a path starts with, as a folder: always ending in "/".
Path rootOf(const Path &path, qsizetype root)
{
    const Path head = path.left(root);
    return head.endsWith('/') ? head : head + '/';
}

// A drive's letter or a share's name is the same in either case; the names on a volume are the
// file system's to compare.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity RootCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity RootCase = Qt::CaseSensitive;
#endif

} // namespace

Path rootOf(const Path &path)
{
    const Path form = inProgramForm(path);
    const qsizetype root = rootLength(form);
    return root > 0 ? rootOf(form, root) : Path();
}

bool isRoot(const Path &path)
{
    const Path form = inProgramForm(path);
    const qsizetype root = rootLength(form);
    return root > 0 && rootOf(form, root) == (form.endsWith('/') ? form : form + '/');
}

bool isWithin(const Path &path, const Path &folder)
{
    const Path p = inProgramForm(path);
    Path f = inProgramForm(folder);
    if (!f.endsWith('/'))
        f += '/';
    const Path tail = p.endsWith('/') ? p : p + '/';
    const qsizetype root = rootLength(f);
    return tail.size() >= f.size()
        && QString::fromUtf8(tail.left(root)).compare(QString::fromUtf8(f.left(root)), RootCase) == 0
        && tail.mid(root).startsWith(f.mid(root));
}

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
    if (root == 2 && path[1] == ':') {
        // "D:x" and "D:": that drive's current folder, as the system takes them.
        absolute = joinPath(currentFolderOfDrive(path.left(2)), path.mid(2));
        root = rootLength(absolute);
    } else if (root == 0) {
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
