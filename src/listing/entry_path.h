#pragma once
#include <QString>

namespace listing {

// The full path of the file named on a listing line: the folder as shown, the system's separator
// (none more when the folder already ends in one) and the line's name part. With `numbered`, the name
// part follows the first "- "; a line without one loses its first character, as it always did.
QString entryPathFor(const QString &folder, const QString &line, bool numbered);
// The line's name part alone.
QString entryNameFor(const QString &line, bool numbered);

} // namespace listing
