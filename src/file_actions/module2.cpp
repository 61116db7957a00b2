#include "file_actions/module2.h"
#include "app/desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace Module2 {

namespace {
// Explorer pastes the files Qt offers it (CF_HDROP, made from the URI list) as a copy only when
// the clipboard says so; without it a paste may move them.
#ifdef Q_OS_WIN
constexpr bool SayCopyToExplorer = true;
#else
constexpr bool SayCopyToExplorer = false;
#endif
} // namespace

QMimeData *fileCopyMimeData(const QList<QByteArray> &paths)
{
    QByteArrayList uris;
    for (const QByteArray &p : paths)
        uris.append(app::fileUrl(p).toEncoded());
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/uri-list"), uris.join("\r\n") + "\r\n");
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + uris.join('\n'));
    // DROPEFFECT_COPY, a 32-bit little-endian number. Qt's Windows clipboard names the format
    // after the whole MIME type it is given, its own "application/x-qt-windows-mime;value=..."
    // form included, so the type is the very name Explorer looks for.
    if (SayCopyToExplorer)
        mime->setData(QStringLiteral("Preferred DropEffect"), QByteArray("\x01\x00\x00\x00", 4));
    return mime;
}

bool CopyFilesToClipboard(const QList<QByteArray> &paths)
{
#ifdef Q_OS_WIN
    // Qt would make CF_HDROP of the URI list through UTF-8, losing a name's lone surrogates.
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        return app::putFilesOnClipboard(paths);
#endif
    QClipboard *cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    cb->setMimeData(fileCopyMimeData(paths));
    const QMimeData *now = cb->mimeData();
    return now && now->hasFormat(QStringLiteral("text/uri-list"));
}

} // namespace Module2
