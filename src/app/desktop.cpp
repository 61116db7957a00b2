#include "app/desktop.h"
#include "fs/paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>

namespace app {

QUrl fileUrl(const QByteArray &path)
{
    // What a path may hold as it is, as QUrl::fromLocalFile leaves it; the rest is encoded. A
    // drive's path ("C:/x") is the URL's path after the empty host, as file:///C:/x.
    const QByteArray absolute = path.startsWith('/') ? path : '/' + path;
    return QUrl::fromEncoded("file://" + absolute.toPercentEncoding("/!$&'()*+,;=:@~"), QUrl::StrictMode);
}

QByteArray filePathBytes(const QUrl &url)
{
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty())
        return "//" + url.host().toUtf8() + path; // a share
    // "/C:/x" is the drive's path where a drive begins a path.
    if (path.startsWith('/') && fs::rootLength(path.mid(1)) > 1)
        path.remove(0, 1);
    return path;
}

QByteArray typedFolder(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.size() >= 2
        && ((text.startsWith(u'"') && text.endsWith(u'"')) || (text.startsWith(u'\'') && text.endsWith(u'\''))))
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (url.isLocalFile())
            return filePathBytes(url);
    }
    if (text == u'~' || text.startsWith(QLatin1String("~/")) || text.startsWith(QLatin1String("~\\")))
        text = QDir::homePath() + text.mid(1);
    return fs::pathOf(text);
}

QString shellPath(const QUrl &url)
{
    return QDir::toNativeSeparators(fs::textOf(filePathBytes(url)));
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

std::unique_ptr<QMessageBox> makeCriticalBox(QWidget *parent, const QString &title, const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    // The caption says what went wrong: a box narrower than it would cut the cause short. Room for
    // the caption's own icon and buttons too.
    const int captionWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
    const int wanted = captionWidth + CaptionDecorationPx;
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

void RealDesktop::criticalBox(QWidget *parent, const QString &title, const QString &text)
{
    makeCriticalBox(parent, title, text)->exec();
}

} // namespace app
