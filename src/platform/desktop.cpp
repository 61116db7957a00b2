/*
 * Thin wrappers over Qt: one opens a URL with the system's handler, the other shows a modal
 * critical message with a single OK button.
 */
#include "platform/desktop.h"

#include <QDesktopServices>
#include <QMessageBox>

namespace platform {

bool RealDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void RealDesktop::criticalBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace platform
