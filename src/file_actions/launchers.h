#pragma once
#include <QByteArray>
#include <QString>

namespace file_actions {

// The maker's web site, set at build time.
QString siteAddress();
// The program's page.
QString programPageAddress();
// The search page for `selected`, so that the page receives exactly the selected text:
// blanks become "+", and every character but the letters, digits and "-._~" is
// percent-encoded as its UTF-8 bytes ("&" as "%26", "+" as "%2B", line breaks, "#", "%", ...).
// QUrl's tolerant mode keeps the address as it is.
QString searchAddress(const QString &selected);
// The bytes of the temporary listing file: the text with CR LF line ends, one more CR LF,
// in UTF-8.
QByteArray listingFileBytes(const QString &viewText);

} // namespace file_actions
