#pragma once
#include <QByteArrayView>
#include <QString>

namespace text {

// The text a file name is shown as: its bytes read as UTF-8, with every invalid byte sequence
// and every character that would break the line or reorder the text around it (C0 and C1
// controls, DEL, U+2028, U+2029, U+FDD0, U+FDD1, U+202A-U+202E, U+2066-U+2069) shown as U+FFFD.
// So each name keeps one line of the listing, and "rlo<U+202E>txt.exe" cannot pose as a ".txt".
QString shownName(QByteArrayView raw);

// True when every byte is printable ASCII (0x20-0x7E): such a name is shown as it is.
bool isPlainAscii(QByteArrayView raw);

} // namespace text
