#include "view/launchers.h"
#include "main_window/form1.h"
#include "platform/file_ops.h"
#include "view/rich_text_box.h"

#include <QTimer>
#include <QUrl>

namespace view {

QString siteAddress()
{
    return QStringLiteral(DRAVINA_SITE);
}

QString programPageAddress()
{
    return siteAddress() + QStringLiteral("/ftp/?prog=dravinafiles&ver=1.0.1");
}

QString searchAddress(const QString &selected)
{
    // Only the unreserved characters are left as they are: anything else could be read by the
    // browser or the server as something other than text (a "+" as a blank, "#" as the end
    // of the query, "%" as the start of an escape), and it costs nothing to encode the rest.
    QByteArray q = QUrl::toPercentEncoding(selected, QByteArrayLiteral(" "));
    q.replace(' ', '+');
    return siteAddress() + QStringLiteral("/ricerca/?q=") + QString::fromLatin1(q);
}

QByteArray listingFileBytes(const QString &viewText)
{
    QString t = viewText;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\n', QStringLiteral("\r\n"));
    t += QStringLiteral("\r\n");
    return t.toUtf8();
}

} // namespace view

namespace {
// The address exactly as built: QUrl's tolerant mode keeps "+", "%26" and the rest as they are.
QUrl asUrl(const QString &address)
{
    return QUrl(address, QUrl::TolerantMode);
}
} // namespace

void Form1::awp_Click()
{
    awp->setEnabled(false);
    platform::writePrivateFile(TempFilePath, view::listingFileBytes(RichTextBox1->text()));
    desktop_->openUrl(QUrl::fromLocalFile(TempFilePath));
    Timer1->start();
}

void Form1::Timer1_Timer()
{
    Timer1->stop();
    awp->setEnabled(true);
}

void Form1::CerEv_Click()
{
    desktop_->openUrl(asUrl(view::searchAddress(RichTextBox1->selText())));
}

void Form1::about_Click()
{
    desktop_->openUrl(asUrl(view::programPageAddress()));
}
