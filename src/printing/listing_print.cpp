#include "printing/listing_print.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace printing {

ListingPrint::ListingPrint(QString text, const QFont &font, PageTexts texts, QPrinter &printer)
    : lines_(std::move(text)), font_(font), headerFont_(font), texts_(std::move(texts))
{
    counts_ = countsText(texts_);
    date_ = dateText(texts_.printedAt);
    headerFont_.setBold(true);
    // Metrics at the printer's own resolution: what is measured is what is printed.
    const QFontMetricsF body(font_, &printer);
    const QFontMetricsF header(headerFont_, &printer);
    area_ = QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    lineHeight_ = body.lineSpacing();
    ascent_ = body.ascent();
    headerLineHeight_ = header.lineSpacing();
    headerAscent_ = header.ascent();
    // Header: the folder and the date, the counts, a rule half a line below. Footer: one line,
    // half a line below the body.
    headerHeight_ = 2.5 * headerLineHeight_;
    bodyTop_ = headerHeight_;
    const double footerHeight = 1.5 * lineHeight_;
    plan_.lineCount = lines_.count();
    plan_.linesPerPage = linesThatFit(area_.height() - headerHeight_ - footerHeight, lineHeight_);
}

QString ListingPrint::fitted(QStringView line, const QFontMetricsF &metrics) const
{
    const double width = area_.width();
    if (advances_.empty())
        advances_.assign(0x10000, -1.0f);
    double sum = 0;
    for (QChar c : line) {
        if (c.isSurrogate() || c.unicode() == u'\t') {
            sum = width; // measured whole below
            break;
        }
        float &a = advances_[c.unicode()];
        if (a < 0)
            a = float(metrics.horizontalAdvance(c));
        sum += a;
    }
    // Kerning may move a shaped line's width a little either way from the sum of its characters.
    if (sum <= width * 0.9)
        return line.toString();
    return cutKeepingEnd(line, extensionLength(line), width,
                         [&](QStringView s) { return metrics.horizontalAdvance(s.toString()); });
}

void ListingPrint::paintPage(QPainter &painter, int page) const
{
    const double width = area_.width();
    const QFontMetricsF header(headerFont_, painter.device());
    const QFontMetricsF body(font_, painter.device());
    auto headerWidth = [&](QStringView s) { return header.horizontalAdvance(s.toString()); };

    // Every line left to right, as the view shows it: a name that starts in Arabic or Hebrew keeps
    // its extension on the right.
    painter.setLayoutDirection(Qt::LeftToRight);
    // Header: the date on the right, the folder in what is left of the line, the counts below.
    painter.setFont(headerFont_);
    const double dateWidth = header.horizontalAdvance(date_);
    painter.drawText(QPointF(width - dateWidth, headerAscent_), date_);
    const double folderRoom = width - dateWidth - header.horizontalAdvance(QStringLiteral("    "));
    painter.drawText(QPointF(0, headerAscent_),
                     cutKeepingEnd(texts_.folder, folderNameLength(texts_.folder), folderRoom, headerWidth));
    painter.drawText(QPointF(0, headerLineHeight_ + headerAscent_), cutLine(counts_, width, headerWidth));
    const double ruleY = 2.25 * headerLineHeight_;
    painter.save();
    painter.setPen(QPen(Qt::black, std::max(1.0, painter.device()->logicalDpiY() / 200.0)));
    painter.drawLine(QPointF(0, ruleY), QPointF(width, ruleY));
    painter.restore();

    // The body: one listing line to one printed line.
    painter.setFont(font_);
    const qsizetype first = plan_.firstLine(page);
    const qsizetype count = plan_.lineCountOn(page);
    double y = bodyTop_ + ascent_;
    for (qsizetype i = 0; i < count; ++i, y += lineHeight_) {
        const QStringView line = lines_.line(first + i);
        if (!line.isEmpty())
            painter.drawText(QPointF(0, y), fitted(line, body));
    }

    // Footer.
    const QString footer = footerText(page, plan_.pageCount());
    painter.drawText(QPointF((width - body.horizontalAdvance(footer)) / 2, area_.height() - lineHeight_ + ascent_),
                     footer);
}

} // namespace printing
