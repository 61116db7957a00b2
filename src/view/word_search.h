#pragma once
#include <QList>
#include <QString>

namespace view {

class RichTextBox;

// Start positions of the occurrences of `word` in `text`, ignoring case, also inside longer
// words, without overlap. An empty word has none.
QList<qint32> findHits(const QString &text, const QString &word);
// The same over the view's text, read a block of lines at a time rather than copied whole: a
// word of one line never spans two.
QList<qint32> findHits(const RichTextBox &box, const QString &word);

} // namespace view
