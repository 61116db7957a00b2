#include "app/desktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QProcess>

namespace app {

QUrl fileUrl(const QByteArray &path)
{
    // What a path may hold as it is, as QUrl::fromLocalFile leaves it; the rest is encoded.
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/!$&'()*+,;=:@~"), QUrl::StrictMode);
}

QByteArray filePathBytes(const QUrl &url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

bool RealDesktop::openUrl(const QUrl &url)
{
    // Qt hands a local file on by its decoded text, which cannot carry bytes that are not
    // UTF-8: such a name goes to the desktop's opener as the encoded URL instead.
    if (url.isLocalFile() && QFile::encodeName(url.toLocalFile()) != filePathBytes(url))
        return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())});
    return QDesktopServices::openUrl(url);
}

void showError(Desktop &desktop, QWidget *parent, const QString &description, const QString &message)
{
    desktop.criticalBox(parent, QStringLiteral("Errore: ") + description, message);
}

void showError(Desktop &desktop, QWidget *parent, const inherited::DvfError &error, const QString &message)
{
    showError(desktop, parent, error.description(), message);
}

bool RealDesktop::questionBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void RealDesktop::criticalBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace app
