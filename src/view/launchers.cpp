#include "view/launchers.h"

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
    QString q = selected;
    q.replace(u' ', u'+');
    q.replace(u'&', QStringLiteral("%26"));
    return siteAddress() + QStringLiteral("/ricerca/?q=") + q;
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
