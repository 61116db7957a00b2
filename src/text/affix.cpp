/*
 * Counts equal code units from the start, then from the end within what the start leaves, so
 * prefix plus suffix never exceeds either length.
 */
#include "text/affix.h"

namespace text {

Affix affix(QStringView a, QStringView b)
{
    Affix x;
    while (x.prefix < a.size() && x.prefix < b.size() && a[x.prefix] == b[x.prefix])
        ++x.prefix;
    while (x.suffix < a.size() - x.prefix && x.suffix < b.size() - x.prefix
           && a[a.size() - 1 - x.suffix] == b[b.size() - 1 - x.suffix])
        ++x.suffix;
    return x;
}

} // namespace text
