/*
 * Holds a listing's layout independent of any printer. Lines indexes the line spans inside one
 * string, and PagePlan divides those lines among pages of equal size. cutKeepingEnd shortens a
 * too-wide line with an ellipsis while keeping a chosen tail, which folderNameLength and
 * extensionLength choose. The remaining functions build the header and footer texts.
 */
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
        // CR LF counts as one break. The LF is skipped so that it starts no empty line.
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
    // Ceiling division: 25 lines at 10 per page give 3 pages.
    return int((lineCount + linesPerPage - 1) / linesPerPage);
}

qsizetype PagePlan::firstLine(int page) const
{
    // Clamped so that a page past the end starts at lineCount, and lineCountOn gives 0 for it.
    return std::min(lineCount, qsizetype(page) * linesPerPage);
}

qsizetype PagePlan::lineCountOn(int page) const
{
    return std::min(lineCount, firstLine(page) + linesPerPage) - firstLine(page);
}

int linesThatFit(double height, double lineHeight)
{
    // The negated tests also catch NaN.
    if (!(lineHeight > 0) || !(height > 0))
        return 1;
    // A hair of tolerance: a height of exactly n lines holds n lines despite rounding.
    return std::max(1, int(std::floor(height / lineHeight + 1e-6)));
}

QString cutLine(QStringView line, double width, const std::function<double(QStringView)> &measure)
{
    return cutKeepingEnd(line, 0, width, measure);
}

QString cutKeepingEnd(QStringView line, qsizetype tail, double width, const std::function<double(QStringView)> &measure)
{
    if (measure(line) <= width)
        return line.toString();
    static const QString ellipsis(QChar(0x2026));
    tail = std::clamp<qsizetype>(tail, 0, line.size());
    if (tail > 0 && line[line.size() - tail].isLowSurrogate())
        --tail; // a pair of surrogates is never split
    const QString end = ellipsis + line.right(tail).toString();
    if (tail > 0 && measure(end) > width)
        return cutKeepingEnd(line, 0, width, measure); // not even the end fits: keep the start
    // The longest start of the line that still fits with the ellipsis and the kept end after it.
    auto cut = [&](qsizetype n) { return line.left(n).toString() + end; };
    // Binary search on the number of leading characters kept, assuming the width grows with it. hi
    // excludes the full start, because the whole line with the ellipsis added is wider than the
    // line that already failed. mid rounds up so that lo = mid always advances.
    qsizetype lo = 0, hi = line.size() - tail - 1; // the answer is in [lo, hi]
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (measure(cut(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // If the cut ends just after a high surrogate, that half pair is dropped as well.
    if (lo > 0 && line[lo - 1].isHighSurrogate())
        --lo;
    return cut(lo);
}

qsizetype folderNameLength(QStringView path)
{
    QStringView trimmed = path;
    // Trailing separators are skipped. For "/data/logs/" the trimmed path is "/data/logs", its
    // last separator is at 5, and 11 − 5 = 6 keeps "/logs/".
    while (trimmed.size() > 1 && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\')))
        trimmed.chop(1);
    const qsizetype cut = std::max(trimmed.lastIndexOf(u'/'), trimmed.lastIndexOf(u'\\'));
    return cut < 0 ? 0 : path.size() - cut;
}

qsizetype extensionLength(QStringView line)
{
    const qsizetype dot = line.lastIndexOf(u'.');
    // In "report.pdf" the dot is at 6 and 10 − 6 = 4 ≤ 5, giving 4. A leading dot, or an extension
    // longer than half the line, keeps nothing.
    if (dot <= 0 || line.size() - dot > line.size() / 2)
        return 0;
    const QStringView extension = line.mid(dot);
    if (extension.contains(u'/') || extension.contains(u'\\') || extension.contains(u' '))
        return 0; // a dot in a folder's name or in the middle of a name, not an extension
    return extension.size();
}

QString countsText(const PageTexts &texts)
{
    QString counts =
        QStringLiteral("Presenti:") + QString::number(texts.present) + QStringLiteral(" - Visualizzati:") + texts.shown;
    if (texts.selectedLines >= 0)
        counts += QStringLiteral(" - Selezione: %1 %2")
                      .arg(texts.selectedLines)
                      .arg(texts.selectedLines == 1 ? QStringLiteral("riga") : QStringLiteral("righe"));
    return counts;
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
