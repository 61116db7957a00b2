/*
 * Writes a folder's listed entries as CSV bytes. writeCsv emits the byte-order mark and header,
 * then one row per entry that passes the filter. A row holds the real path, its last component,
 * the text after the last dot and, where the facts were read, size, isoTime and attribute words.
 * Rows collect in a buffer handed to the sink whenever it reaches 64 KiB. appendCsvField does all
 * quoting of text fields.
 */
#include "reports/csv_export.h"

#include <QDateTime>
#include <QStringList>
#include <ctime>

namespace reports {

void appendCsvField(QByteArray &out, QByteArrayView text)
{
    // The first scan only decides whether to quote, so most fields are copied whole. With quoting,
    // x"y becomes "x""y".
    bool quote = false;
    for (const char c : text) {
        if (c == ';' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

namespace {
// Writes the last two decimal digits of n, which must lie in 0 to 99: 7 gives "07".
void twoDigits(char *at, int n)
{
    at[0] = char('0' + n / 10);
    at[1] = char('0' + n % 10);
}
} // namespace

QByteArray isoTime(qint64 seconds)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    long offset = 0; // seconds east of UTC
    auto fromUtc = [&] {
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        year = utc.date().year(), month = utc.date().month(), day = utc.date().day();
        hour = utc.time().hour(), minute = utc.time().minute(), second = utc.time().second();
        offset = 0;
    };
#ifdef Q_OS_WIN
    // Qt gives local fields and the offset here. The else branch asks the C library, whose
    // tm_gmtoff is likewise in seconds east.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    year = local.date().year(), month = local.date().month(), day = local.date().day();
    hour = local.time().hour(), minute = local.time().minute(), second = local.time().second();
    offset = local.offsetFromUtc();
#else
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    // A time the C library cannot convert gives an empty field.
    if (!::localtime_r(&t, &tm))
        return QByteArray();
    year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
    hour = tm.tm_hour, minute = tm.tm_min, second = tm.tm_sec;
    offset = tm.tm_gmtoff;
#endif
    // An offset of whole minutes, as ISO 8601 writes them: a zone's old local mean time (Rome's
    // was 49 min 56 s ahead) is written as the same moment in universal time instead.
    if (offset % 60 != 0)
        fromUtc();
    // Four digits of a year: a time outside them is left unsaid.
    if (year < 1 || year > 9999)
        return QByteArray();
    // A fixed 25-character template whose digit slots are overwritten; the year is split into two
    // pairs, so 2026 becomes "20" then "26".
    char text[] = "0000-00-00T00:00:00+00:00";
    twoDigits(text, year / 100);
    twoDigits(text + 2, year % 100);
    twoDigits(text + 5, month);
    twoDigits(text + 8, day);
    twoDigits(text + 11, hour);
    twoDigits(text + 14, minute);
    twoDigits(text + 17, second);
    // For an offset of -12600 s, east is 12600: hours 3 and minutes 210 % 60 = 30, giving
    // "-03:30".
    text[19] = offset < 0 ? '-' : '+';
    const long east = offset < 0 ? -offset : offset;
    twoDigits(text + 20, int(east / 3600 % 100));
    twoDigits(text + 23, int(east / 60 % 60));
    // 25 leaves out the template's terminating NUL.
    return QByteArray(text, 25);
}

// The words always come in this order: hidden and read-only together give "nascosto, sola
// lettura".
QString attributesText(quint8 attributes)
{
    QStringList words;
    if (attributes & fs::ListedFacts::Hidden)
        words << QStringLiteral("nascosto");
    if (attributes & fs::ListedFacts::ReadOnly)
        words << QStringLiteral("sola lettura");
    if (attributes & fs::ListedFacts::System)
        words << QStringLiteral("sistema");
    if (attributes & fs::ListedFacts::Link)
        words << QStringLiteral("collegamento");
    return words.join(QStringLiteral(", "));
}

QByteArray realPath(const fs::FolderEntries &names, qsizetype i)
{
    QByteArray path = names.bytes(i);
    // Bytes that are not valid UTF-8 cannot go into the file as they are, so the row takes the
    // shown name instead.
    if (!QByteArrayView(path).isValidUtf8()) {
        QString scratch;
        return names.shown(i, scratch).toUtf8();
    }
    // The stored bytes use '/'. With a backslash as shown separator, "dir/f.txt" becomes
    // "dir\f.txt".
    if (fs::ShownSeparator != u'/')
        path.replace('/', char(fs::ShownSeparator));
    return path;
}

bool writeCsv(const fs::FolderEntries &names, const std::vector<fs::ListedFacts> &facts,
              const listing::Options &options, const QString &filter,
              const std::function<bool(const QByteArray &piece)> &sink, qint64 *unread)
{
    QByteArray out;
    // Output is handed on in pieces of about 64 KiB. The reserve leaves room for the row that
    // crosses that size.
    constexpr qsizetype Piece = 1 << 16;
    out.reserve(Piece + 4096);
    out += CsvBom;
    out += CsvHeader;
    out += "\r\n";
    QString scratch, folded;
    QByteArray attributeCache[16];
    // All 16 values of the low four bits are worded once here, so each row only looks its words
    // up.
    for (int a = 0; a < 16; ++a)
        attributeCache[a] = attributesText(quint8(a)).toUtf8();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The filter sees what the extension list shows; the rows hold the real names.
        if (!filter.isEmpty() && !listing::takes(names.shown(i, scratch), options, filter, folded))
            continue;
        const QByteArray path = realPath(names, i);
        // With no separator, lastIndexOf gives -1 and the whole path is the name. For "a/b.tar.gz"
        // the name is "b.tar.gz" and the extension field "gz".
        const qsizetype nameAt = path.lastIndexOf(char(fs::ShownSeparator)) + 1;
        const QByteArrayView name = QByteArrayView(path).sliced(nameAt);
        const qsizetype dot = name.lastIndexOf('.');
        appendCsvField(out, path);
        out += ';';
        appendCsvField(out, name);
        out += ';';
        if (dot >= 0)
            appendCsvField(out, name.sliced(dot + 1));
        out += ';';
        const fs::ListedFacts &f = facts[size_t(i)];
        // Without facts, the two separators leave size, time and attributes empty, so the row
        // still has six fields.
        if (f.known()) {
            out += QByteArray::number(f.size);
            out += ';';
            out += isoTime(f.modified);
            out += ';';
            out += attributeCache[f.attributes & 15];
        } else {
            out += ';';
            out += ';';
            if (unread)
                ++*unread;
        }
        out += "\r\n";
        // A false from the sink stops the export at once. resize(0) keeps the buffer's capacity
        // for the next piece.
        if (out.size() >= Piece) {
            if (!sink(out))
                return false;
            out.resize(0);
        }
    }
    // The rest goes out at the end. With no rows passing, that rest is the mark and header alone.
    return out.isEmpty() || sink(out);
}

} // namespace reports
