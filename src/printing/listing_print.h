#pragma once
// A listing laid out for one printer's pages: laid out once, any page painted on demand.
#include "printing/page_plan.h"

#include <QFont>
#include <QRectF>
#include <vector>

class QFontMetricsF;

class QPainter;
class QPrinter;

namespace printing {

class ListingPrint {
public:
    // Lays `text` out on the pages of `printer` as it is set now (paper, orientation, margins),
    // in `font`, one text line per printed line.
    ListingPrint(QString text, const QFont &font, PageTexts texts, QPrinter &printer);

    int pageCount() const { return plan_.pageCount(); }
    const PagePlan &plan() const { return plan_; }
    // Paints one page (0-based) with its header and footer, the painter's origin at the top left
    // of the printable area.
    void paintPage(QPainter &painter, int page) const;

private:
    // `line` as printed: whole, or cut to the page's width.
    QString fitted(QStringView line, const QFontMetricsF &metrics) const;

    Lines lines_;
    QFont font_;
    QFont headerFont_;
    PageTexts texts_;
    QString counts_;
    QString date_;
    PagePlan plan_;
    QRectF area_; // the printable area, in the printer's device pixels
    double lineHeight_ = 0;
    double ascent_ = 0;
    double headerHeight_ = 0;
    double headerAscent_ = 0;
    double headerLineHeight_ = 0;
    double bodyTop_ = 0;
    // Each character's own advance, measured once: most lines are shown to fit by their sum,
    // without shaping them a second time (shaping is a good part of a page's cost).
    mutable std::vector<float> advances_;
};

} // namespace printing
