/*
 * Totals the listed files per extension in one pass. Entries the listing filter drops are skipped,
 * and those without facts only count as unread. Every other file adds to its extension's row,
 * found through a hash with a shortcut for runs of one extension. sortRows orders rows by any
 * column with a fixed tie-break. The other functions write counts, sizes and shares the Italian
 * way, and summaryText joins them as tab-separated text.
 */
#include "reports/extension_summary.h"

#include <QHash>
#include <algorithm>

namespace reports {

Summary summarize(const fs::FolderEntries &names, const std::vector<fs::ListedFacts> &facts,
                  const listing::Options &options, const QString &filter)
{
    Summary s;
    // A folder tree has few extensions and many files: one row found per file, by its text.
    QHash<QString, qsizetype> rowOf;
    QString scratch, folded, ext;
    QString last;
    qsizetype lastRow = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringView name = names.shown(i, scratch);
        if (!listing::takes(name, options, filter, folded))
            continue;
        const fs::ListedFacts &f = facts[size_t(i)];
        if (!f.known()) {
            ++s.unread;
            continue;
        }
        const QStringView e = listing::extensionOf(name, options, ext);
        const QStringView key = e.isEmpty() ? QStringView(NoExtension) : e;
        // Consecutive files with one extension reuse lastRow without a hash lookup. The lastRow
        // test makes the first file always look up.
        if (lastRow < 0 || key != last) {
            last = key.toString();
            auto at = rowOf.constFind(last);
            if (at == rowOf.cend()) {
                // A row's index is its position in rows. Rows are only appended until the final
                // sort, so stored indexes stay valid.
                at = rowOf.insert(last, qsizetype(s.rows.size()));
                s.rows.push_back({last, 0, 0});
            }
            lastRow = *at;
        }
        ExtensionRow &row = s.rows[size_t(lastRow)];
        ++row.files;
        row.bytes += f.size;
        ++s.files;
        s.bytes += f.size;
    }
    // Ties fall back on files, then the extension, which gives the order Summary promises.
    sortRows(s.rows, Column::Bytes, true);
    return s;
}

void sortRows(std::vector<ExtensionRow> &rows, Column column, bool largestFirst)
{
    // Ties fall back on bytes, then files, then the extension, so that an order is always the same.
    auto fallback = [](const ExtensionRow &a, const ExtensionRow &b) {
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        if (a.files != b.files)
            return a.files > b.files;
        return a.extension < b.extension;
    };
    // Share sorts like Bytes, since every share is of one total. Extensions compare
    // case-insensitively first, then exactly, so ".TXT" and ".txt" still get a fixed order.
    // largestFirst flips only the chosen column; ties always use fallback's order.
    auto first = [&](const ExtensionRow &a, const ExtensionRow &b) {
        switch (column) {
        case Column::Extension:
            if (int c = a.extension.compare(b.extension, Qt::CaseInsensitive);
                c || (c = a.extension.compare(b.extension)))
                return largestFirst ? c > 0 : c < 0;
            break;
        case Column::Files:
            if (a.files != b.files)
                return largestFirst ? a.files > b.files : a.files < b.files;
            break;
        case Column::Bytes:
        case Column::Share:
            if (a.bytes != b.bytes)
                return largestFirst ? a.bytes > b.bytes : a.bytes < b.bytes;
            break;
        }
        return fallback(a, b);
    };
    // first is a strict ordering, as std::stable_sort needs.
    std::stable_sort(rows.begin(), rows.end(), first);
}

QString groupedNumber(qint64 n)
{
    // The magnitude is taken unsigned, so the lowest qint64 has one too. A dot goes before each
    // digit with a multiple of three digits after it: -1234567 gives "-1.234.567".
    const QString digits = QString::number(n < 0 ? 0 - quint64(n) : quint64(n));
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (n < 0)
        out += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

namespace {
// One decimal, with a comma: tenths rounded half up, in whole numbers so no float drifts.
QString oneDecimal(qint64 numerator, qint64 denominator)
{
    // This is floor(numerator·10/denominator + ½) in integers. Numerator 100 over 8 gives 2008 /
    // 16 = 125, so "12,5".
    const qint64 tenths = (numerator * 10 * 2 + denominator) / (denominator * 2);
    return QString::number(tenths / 10) + u',' + QString::number(tenths % 10);
}
} // namespace

QString readableBytes(qint64 bytes)
{
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Below 1024, plain bytes: "512 byte".
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" byte");
    qint64 unit = 1024;
    int k = 0;
    // The next unit once this one would read 1024,0 or more.
    while (k < 5 && bytes >= unit * 1024 - unit / 20)
        unit *= 1024, ++k;
    // Adding 0.5 and truncating rounds half up, since bytes is positive here.
    const long double tenths = (long double)(bytes)*10 / (long double)(unit) + 0.5L;
    const auto t = qint64(tenths);
    return QString::number(t / 10) + u',' + QString::number(t % 10) + u' ' + QLatin1String(units[k]);
}

QString shareText(qint64 part, qint64 whole)
{
    // An empty or negative total gives every share as "0,0".
    if (whole <= 0)
        return QStringLiteral("0,0");
    // Exact for every size a volume holds: the product stays far below 2^63 up to petabytes.
    if (part <= (qint64(1) << 52) / 1000)
        return oneDecimal(part * 100, whole);
    const auto t = qint64((long double)(part)*1000 / (long double)(whole) + 0.5L);
    return QString::number(t / 10) + u',' + QString::number(t % 10);
}

QString summaryText(const Summary &summary)
{
    QString text = QStringLiteral("Estensione\tFile\tByte\t% dei byte\n");
    for (const ExtensionRow &r : summary.rows)
        text += r.extension + u'\t' + QString::number(r.files) + u'\t' + QString::number(r.bytes) + u'\t'
            + shareText(r.bytes, summary.bytes) + u'\n';
    // The total reads 100,0 whenever any byte was counted.
    text += QStringLiteral("Totale\t") + QString::number(summary.files) + u'\t' + QString::number(summary.bytes) + u'\t'
        + (summary.bytes > 0 ? QStringLiteral("100,0") : QStringLiteral("0,0")) + u'\n';
    // The unread row ends with two empty cells, keeping four columns.
    text += QStringLiteral("Non letti\t") + QString::number(summary.unread) + QStringLiteral("\t\t\n");
    return text;
}

} // namespace reports
