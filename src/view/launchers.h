#pragma once
#include <QByteArray>
#include <QString>

namespace view {

// The maker's web site, set at build time.
QString siteAddress();
// The program's page.
QString programPageAddress();
// The search page for `selected`: blanks become "+", then "&" becomes "%26"; nothing else
// is changed.
QString searchAddress(const QString &selected);
// The bytes of the temporary listing file: the text with CR LF line ends, one more CR LF,
// in UTF-8.
QByteArray listingFileBytes(const QString &viewText);

} // namespace view
