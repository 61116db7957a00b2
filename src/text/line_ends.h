#pragma once
#include <QByteArray>
#include <QString>

namespace text {

// The text with every line break (CR LF, a lone LF, a lone CR) written as CR LF, the listing's
// own line end.
QString toCrLf(const QString &text);

// UTF-8 text with every CR LF written as LF, the Linux line end other programs expect.
QByteArray toLf(const QByteArray &utf8);

} // namespace text
