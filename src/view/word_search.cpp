/*
 * Searches the view 16384 lines at a time, adding each block's start to its hits; a word with a
 * line break is searched in the whole text.
 */
#include "view/word_search.h"
#include "listing/hit_finder.h"
#include "view/rich_text_box.h"

namespace view {

QList<qint32> findHits(const RichTextBox &box, const QString &word)
{
    if (word.contains(u'\n') || word.contains(u'\r'))
        return listing::findHits(box.text(), word);
    constexpr qint32 BlockLines = 16384;
    QList<qint32> hits;
    const qint32 lines = box.lineCount();
    for (qint32 first = 0; first < lines; first += BlockLines) {
        const qint32 start = box.lineIndex(first);
        // The last block runs to the end of the text, since no line follows it.
        const qint32 end = first + BlockLines < lines ? box.lineIndex(first + BlockLines) : box.charCount();
        for (qint32 p : listing::findHits(box.textBetween(start, end), word))
            hits.append(start + p);
    }
    return hits;
}

} // namespace view
