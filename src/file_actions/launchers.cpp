#include "file_actions/launchers.h"
#include "text/line_ends.h"

#include <QUrl>

namespace file_actions {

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
    return (text::toCrLf(viewText) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace file_actions
