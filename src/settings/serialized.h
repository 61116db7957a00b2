#pragma once
#include <QByteArrayView>
#include <QStringView>

// Qt's settings read a value that begins "@Variant(", "@ByteArray(", "@DateTime(", "@Rect(" and
// the like as a serialized object, and decoding one can ask for any amount of memory. This program
// writes text alone (a text beginning with "@" is written "@@"), so a store holding such a form is
// not one of ours and is never handed to QSettings.
namespace settings {

// True when `text`, a stored value as QSettings would hand it to its decoder, is one of those
// forms: "@", a name of letters, then "(". "@String(", which Qt writes for a text holding a null
// and reads back as text, is not.
bool isSerializedForm(QStringView text);

// True when any value of the INI file `file` (a single value or any item of a list), read as
// QSettings reads its INI files (quotes, escapes, continued lines, comments), is such a form.
bool holdsSerializedValue(QByteArrayView file);

} // namespace settings
