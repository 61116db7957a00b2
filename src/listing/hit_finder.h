#pragma once
#include <QList>
#include <QString>

namespace listing {

// Start positions of the occurrences of `word` in `text`, ignoring case, also inside longer
// words, without overlap. An empty word has none.
QList<qint32> findHits(const QString &text, const QString &word);

} // namespace listing
