#include "printing/page_plan.h"

#include <algorithm>
#include <cmath>

namespace printing {

Lines::Lines(QString text) : text_(std::move(text))
{
    const qsizetype n = text_.size();
    const QChar *s = text_.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        starts_.push_back(start);
        ends_.push_back(i);
        if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        starts_.push_back(start);
        ends_.push_back(n);
    }
}

QStringView Lines::line(qsizetype i) const
{
    return QStringView(text_).mid(starts_[size_t(i)], ends_[size_t(i)] - starts_[size_t(i)]);
}

int PagePlan::pageCount() const
{
    if (lineCount <= 0)
        return 1;
    return int((lineCount + linesPerPage - 1) / linesPerPage);
}

qsizetype PagePlan::firstLine(int page) const
{
    return std::min(lineCount, qsizetype(page) * linesPerPage);
}

qsizetype PagePlan::lineCountOn(int page) const
{
    return std::min(lineCount, firstLine(page) + linesPerPage) - firstLine(page);
}

int linesThatFit(double height, double lineHeight)
{
    if (!(lineHeight > 0) || !(height > 0))
        return 1;
    // A hair of tolerance: a height of exactly n lines holds n lines despite rounding.
    return std::max(1, int(std::floor(height / lineHeight + 1e-6)));
}

QString cutLine(QStringView line, double width, const std::function<double(QStringView)> &measure)
{
    if (measure(line) <= width)
        return line.toString();
    static const QString ellipsis(QChar(0x2026));
    // The longest start of the line that still fits with the ellipsis after it.
    auto withEllipsis = [&](qsizetype n) { return line.left(n).toString() + ellipsis; };
    qsizetype lo = 0, hi = line.size() - 1; // the answer is in [lo, hi]
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(withEllipsis(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo > 0 && line[lo - 1].isHighSurrogate())
        --lo;
    return withEllipsis(lo);
}

QString countsText(const PageTexts &texts)
{
    return QStringLiteral("Presenti:") + QString::number(texts.present) + QStringLiteral(" - Visualizzati:")
        + texts.shown;
}

QString dateText(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString footerText(int page, int pages)
{
    return QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(pages);
}

} // namespace printing
