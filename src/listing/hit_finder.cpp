/*
 * Scans with case-insensitive indexOf, resuming after each match so hits never overlap: "aa" in
 * "aaa" gives only 0.
 */
#include "listing/hit_finder.h"

namespace listing {

QList<qint32> findHits(const QString &text, const QString &word)
{
    QList<qint32> hits;
    if (word.isEmpty())
        return hits;
    for (qsizetype p = text.indexOf(word, 0, Qt::CaseInsensitive); p >= 0;
         p = text.indexOf(word, p + word.size(), Qt::CaseInsensitive))
        hits.append(qint32(p));
    return hits;
}

} // namespace listing
