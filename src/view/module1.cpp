#include "view/module1.h"
#include "view/rich_text_box.h"

#include <QFontMetricsF>
#include <cmath>

namespace Module1 {

qint32 GetLastVisibleRow(view::RichTextBox &box)
{
    const qint32 count = box.lineCount();
    const int rectHeight = box.formatRectHeightPx();
    // The height of a line of "W" in the parent window's font (not the view's own), in whole
    // pixels, halves to even.
    const QWidget *parent = box.window();
    const double lineHeight = std::nearbyint(QFontMetricsF(parent->font()).boundingRect(QStringLiteral("W")).height());
    if (lineHeight <= 0)
        return count - 1;
    const auto fit = qint32(std::nearbyint(rectHeight / lineHeight));
    return qMin(fit, count) - 1;
}

LineInfo GetLineInfo(view::RichTextBox &box, qint32 code)
{
    // Every item is worked out on every call, in this order; only then does the code choose.
    const qint32 lastVisible = GetLastVisibleRow(box);
    const qint32 firstVisible = box.firstVisibleLine();
    const qint32 caret = box.selEnd();
    const qint32 line = box.lineFromChar(caret);
    const qint32 lineStart = box.lineIndex(line);
    const qint32 lineLength = box.lineLength(lineStart);
    const qint32 lineCount = box.lineCount();
    const QString lineText = box.lineText(line).left(lineLength);
    switch (code) {
    case 1: return lastVisible;
    case 2: return firstVisible;
    case 3: return line;
    case 4: return caret;
    case 5: return lineStart;
    case 6: return lineLength;
    case 7: return lineCount;
    case 8: return lineText;
    default: return QStringLiteral("This should not happen!! Try Again!!");
    }
}

} // namespace Module1
