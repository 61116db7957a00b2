/*
 * Converts line ends between the listing's CR LF and Linux's LF.
 */
#include "text/line_ends.h"

namespace text {

QString toCrLf(const QString &text)
{
    QString t = text;
    // CR LF is folded to LF first, so the later steps cannot turn it into two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

QByteArray toLf(const QByteArray &utf8)
{
    QByteArray t = utf8;
    t.replace("\r\n", "\n");
    return t;
}

} // namespace text
