#include "fs/paths.h"

#include "fs/errno_error.h"
#include "text/shown_name.h"

#include <QList>
#include <cerrno>
#include <unistd.h>

namespace fs {

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QByteArray joinPath(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray parentFolder(const QByteArray &path)
{
    const qsizetype cut = path.lastIndexOf('/');
    return cut <= 0 ? QByteArray("/") : path.left(cut);
}

QByteArray normalFolder(const QByteArray &path)
{
    const QByteArray absolute = path.startsWith('/') ? path : joinPath(currentFolder(), path);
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

QByteArray currentFolder()
{
    QByteArray buf(4096, Qt::Uninitialized);
    for (;;) {
        if (::getcwd(buf.data(), size_t(buf.size())))
            return QByteArray(buf.constData());
        if (errno != ERANGE)
            throw fromErrno(errno);
        buf.resize(buf.size() * 2);
    }
}

QString shownPath(const QByteArray &path)
{
    return text::shownName(path);
}

} // namespace fs
