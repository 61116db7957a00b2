// The listing handed to a text editor, and the maker's web pages.
#include "main_window/form1.h"
#include "fs/file_ops.h"
#include "file_actions/launchers.h"
#include "view/rich_text_box.h"

#include <QTimer>
#include <QUrl>

namespace {
// The address exactly as built: QUrl's tolerant mode keeps "+", "%26" and the rest as they are.
QUrl asUrl(const QString &address)
{
    return QUrl(address, QUrl::TolerantMode);
}
} // namespace

void Form1::launch(const QUrl &url, const QString &cannot)
{
    // The system said at once that it cannot: said so, not only on standard error.
    if (!desktop_->openUrl(url))
        app::showError(*desktop_, this, QStringLiteral("il sistema non ha un programma per aprirlo"), cannot);
}

void Form1::awp_Click()
{
    awp->setEnabled(false);
    fs::writePrivateFile(TempFilePath, file_actions::listingFileBytes(RichTextBox1->text()));
    launch(QUrl::fromLocalFile(TempFilePath), QStringLiteral("Impossibile aprire l'elenco in un editor di testo!"));
    Timer1->start();
}

void Form1::Timer1_Timer()
{
    Timer1->stop();
    awp->setEnabled(true);
}

void Form1::CerEv_Click()
{
    launch(asUrl(file_actions::searchAddress(RichTextBox1->selText())),
           QStringLiteral("Impossibile aprire la ricerca nel web!"));
}

void Form1::about_Click()
{
    launch(asUrl(file_actions::programPageAddress()), QStringLiteral("Impossibile aprire il sito del programma!"));
}
