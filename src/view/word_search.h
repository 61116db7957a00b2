#pragma once
#include <QList>
#include <QString>

namespace view {

class RichTextBox;

// The hits of `word` (listing::findHits) over the view's text, read a block of lines at a time
// rather than copied whole: a word of one line never spans two.
QList<qint32> findHits(const RichTextBox &box, const QString &word);

} // namespace view
