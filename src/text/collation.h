#pragma once
#include <QCollator>
#include <QString>
#include <array>

namespace text {

// The order names are listed in: the Italian collation, case-insensitive, whatever the session's
// locale. Texts it finds equal are then ordered by their exact bytes (for a QString, its UTF-8
// form), so that the order is total and the same on every run.
QCollator nameCollator();

// The rank of each printable ASCII byte (0x20-0x7E) in that collation, from 1; a capital and its
// small letter share one; 0 for any other byte. For names of printable ASCII alone, comparing these
// ranks one byte after the other gives the collation's own order without asking the collator.
const std::array<quint8, 128> &asciiRanks();

} // namespace text
