#include "app/desktop.h"

#include <QDesktopServices>

namespace app {

// The shell opens files, folders (in Explorer) and web pages with the user's own programs: the
// listing's .txt with the default editor.
bool RealDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace app
