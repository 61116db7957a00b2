#include "file_actions/module2.h"
#include "app/desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace Module2 {

QMimeData *fileCopyMimeData(const QList<QByteArray> &paths)
{
    QByteArrayList uris;
    for (const QByteArray &p : paths)
        uris.append(app::fileUrl(p).toEncoded());
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/uri-list"), uris.join("\r\n") + "\r\n");
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + uris.join('\n'));
    return mime;
}

bool CopyFilesToClipboard(const QList<QByteArray> &paths)
{
    QClipboard *cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    cb->setMimeData(fileCopyMimeData(paths));
    const QMimeData *now = cb->mimeData();
    return now && now->hasFormat(QStringLiteral("x-special/gnome-copied-files"));
}

} // namespace Module2
