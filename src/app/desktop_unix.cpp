#include "app/desktop.h"
#include "fs/paths.h"

#include <QDesktopServices>
#include <QProcess>

namespace app {

bool RealDesktop::openUrl(const QUrl &url)
{
    // Qt hands a local file on by its decoded text, which cannot carry bytes that are not
    // UTF-8: such a name goes to the desktop's opener as the encoded URL instead.
    if (url.isLocalFile() && fs::pathOf(url.toLocalFile()) != filePathBytes(url))
        return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())});
    return QDesktopServices::openUrl(url);
}

} // namespace app
