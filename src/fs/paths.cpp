#include "fs/paths.h"

#include "text/shown_name.h"

#include <QList>

namespace fs {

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
    const qsizetype cut = path.lastIndexOf('/');
    return cut <= 0 ? Path("/") : path.left(cut);
}

Path normalFolder(const Path &path)
{
    const Path absolute = path.startsWith('/') ? path : joinPath(currentFolder(), path);
    QList<QByteArray> kept;
    for (const QByteArray &part : absolute.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(part);
    }
    return '/' + kept.join('/');
}

QString shownPath(const Path &path)
{
    return text::shownName(path);
}

} // namespace fs
