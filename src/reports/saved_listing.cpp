#include "reports/saved_listing.h"
#include "reports/csv_export.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace reports {

namespace {

// No file name is longer than this, in UTF-8, even as a path deep in a tree.
constexpr qsizetype LongestLine = 32768;

QString notAListing(const QString &why)
{
    return QStringLiteral("Il file scelto non è un elenco salvato né un CSV esportato: %1").arg(why);
}

bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// "N - " at the start of a line, as the window numbers them; the number's text, or nothing. The
// first line's number is the start as the user typed it: blanks around it and a sign stay.
std::optional<QByteArrayView> numberOf(QByteArrayView line, bool first)
{
    const qsizetype sep = line.indexOf(" - ");
    if (sep <= 0)
        return std::nullopt;
    QByteArrayView number = line.first(sep);
    if (first) {
        number = number.trimmed();
        if (number.startsWith('+'))
            number = number.sliced(1);
    }
    if (!isDigits(number.startsWith('-') ? number.sliced(1) : number))
        return std::nullopt;
    return number;
}

// Whether the lines carry the window's numbering: each starts with a number, one more than the
// line before's; after the first (which is as the user typed it) in plain decimal.
bool looksNumbered(const SavedLines &lines)
{
    bool known = true; // the numbers so far fit in 64 bits
    qint64 previous = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::optional<QByteArrayView> number = numberOf(lines[k], k == 0);
        if (!number)
            return false;
        bool ok = false;
        const qint64 n = number->toLongLong(&ok);
        if (k > 0 && known && ok) {
            if (previous == std::numeric_limits<qint64>::max() || n != previous + 1 || QByteArray::number(n) != *number)
                return false;
        }
        known = ok;
        previous = n;
    }
    return true;
}

// The lines of `data` from `start`, each a span of `data` itself.
std::variant<SavedListing, QString> readLines(const QByteArray &data, qsizetype start)
{
    SavedListing saved;
    saved.entries.setBuffer(data);
    const QByteArrayView text(data);
    qsizetype lineNumber = 0;
    for (qsizetype at = start; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const qsizetype from = at;
        QByteArrayView line = text.sliced(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue; // the blank line after every tenth number
        if (line.size() > LongestLine)
            return notAListing(QStringLiteral("la riga %1 è troppo lunga per un nome di file.").arg(lineNumber));
        for (const char c : line)
            if (uchar(c) < 0x20 && c != '\t')
                return notAListing(QStringLiteral("la riga %1 contiene caratteri di controllo.").arg(lineNumber));
        saved.entries.addSpan(from, line.size());
    }
    if (saved.entries.empty())
        return notAListing(QStringLiteral("non contiene nessun nome."));
    if (looksNumbered(saved.entries)) {
        saved.plain.setBuffer(data);
        saved.plain.reserve(saved.entries.size());
        for (size_t k = 0; k < saved.entries.size(); ++k) {
            const QByteArrayView line = saved.entries[k];
            const qsizetype cut = line.indexOf(" - ") + 3;
            saved.plain.addSpan(line.data() - data.constData() + cut, line.size() - cut);
        }
    }
    const char separator = char(fs::ShownSeparator);
    for (size_t k = 0; k < saved.entries.size(); ++k) {
        if (saved.entries[k].contains(separator)) {
            saved.kind = SavedListing::Kind::Paths;
            saved.inSubfolders = true;
            break;
        }
    }
    return saved;
}

// One record of RFC 4180 with ";" between fields, from `at`; false at a quote left open.
bool readRecord(QByteArrayView text, qsizetype &at, std::vector<QByteArray> &fields)
{
    fields.clear();
    QByteArray field;
    for (;;) {
        field.clear();
        if (at < text.size() && text[at] == '"') {
            ++at;
            for (;;) {
                const qsizetype quote = text.indexOf('"', at);
                if (quote < 0)
                    return false;
                field += text.sliced(at, quote - at);
                at = quote + 1;
                if (at < text.size() && text[at] == '"') {
                    field += '"';
                    ++at;
                    continue;
                }
                break;
            }
        }
        // Unquoted text, or what follows a closing quote, up to the next separator or line end.
        qsizetype end = at;
        while (end < text.size() && text[end] != ';' && text[end] != '\n')
            ++end;
        QByteArrayView rest = text.sliced(at, end - at);
        if (end < text.size() && text[end] == '\n' && rest.endsWith('\r'))
            rest.chop(1);
        field += rest;
        fields.push_back(field);
        at = end;
        if (at >= text.size())
            return true;
        ++at;
        if (text[at - 1] == '\n')
            return true;
    }
}

std::variant<SavedListing, QString> readCsv(QByteArrayView text)
{
    SavedListing saved;
    saved.kind = SavedListing::Kind::Csv;
    auto bad = [](qsizetype row, const QString &why) {
        return QStringLiteral("Il file CSV non si può confrontare: alla riga %1 %2").arg(row).arg(why);
    };
    qsizetype at = text.indexOf('\n') + 1; // past the header
    if (at == 0)
        at = text.size();
    std::vector<QByteArray> fields;
    for (qsizetype row = 2; at < text.size(); ++row) {
        if (text[at] == '\n' || text.sliced(at).startsWith("\r\n")) {
            at += text[at] == '\n' ? 1 : 2; // an empty line
            continue;
        }
        if (!readRecord(text, at, fields))
            return bad(row, QStringLiteral("un campo tra virgolette non si chiude."));
        if (fields.size() != 6)
            return bad(row, QStringLiteral("ci sono %1 campi invece di 6.").arg(fields.size()));
        if (fields[0].isEmpty())
            return bad(row, QStringLiteral("manca il percorso."));
        qint64 size = -1, time = 0;
        if (!fields[3].isEmpty()) {
            bool ok = false;
            size = isDigits(fields[3]) ? fields[3].toLongLong(&ok) : -1;
            if (!ok)
                return bad(row, QStringLiteral("i byte non sono un numero: \"%1\".").arg(QString::fromUtf8(fields[3])));
            // A time past what four digits of a year hold is written empty: its size alone tells.
            const std::optional<qint64> t =
                fields[4].isEmpty() ? std::optional<qint64>(SavedListing::UnknownTime) : parseIsoTime(fields[4]);
            if (!t)
                return bad(
                    row,
                    QStringLiteral("la data non è in formato ISO 8601: \"%1\".").arg(QString::fromUtf8(fields[4])));
            time = *t;
        }
        saved.inSubfolders = saved.inSubfolders || fields[0].contains(char(fs::ShownSeparator));
        saved.entries.append(fields[0]);
        saved.sizes.push_back(size);
        saved.times.push_back(time);
    }
    return saved;
}

int digitsAt(QByteArrayView text, qsizetype at, qsizetype count, bool &ok)
{
    int n = 0;
    for (qsizetype k = at; k < at + count; ++k) {
        if (k >= text.size() || text[k] < '0' || text[k] > '9') {
            ok = false;
            return 0;
        }
        n = n * 10 + (text[k] - '0');
    }
    return n;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

std::optional<qint64> parseIsoTime(QByteArrayView text)
{
    bool ok = true;
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4, ok), month = digitsAt(text, 5, 2, ok), day = digitsAt(text, 8, 2, ok);
    const int hour = digitsAt(text, 11, 2, ok), minute = digitsAt(text, 14, 2, ok), second = digitsAt(text, 17, 2, ok);
    static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (!ok || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] || (month == 2 && day == 29 && !leap)
        || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    qsizetype at = 19;
    if (text[at] == '.' || text[at] == ',') { // a fraction of a second, not kept
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
    }
    qint64 offset = 0;
    if (at < text.size() && text[at] == 'Z' && at + 1 == text.size()) {
        offset = 0;
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
        const int oh = digitsAt(text, at + 1, 2, ok), om = digitsAt(text, at + 4, 2, ok);
        if (!ok || oh > 23 || om > 59)
            return std::nullopt;
        offset = (oh * 3600 + om * 60) * (text[at] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
}

std::variant<SavedListing, QString> readSavedListing(const QByteArray &data)
{
    if (data.isEmpty())
        return notAListing(QStringLiteral("è vuoto."));
    if (std::memchr(data.constData(), 0, size_t(data.size())))
        return notAListing(QStringLiteral("contiene dati binari, non testo."));
    if (!QByteArrayView(data).isValidUtf8())
        return notAListing(QStringLiteral("non è un testo UTF-8."));
    QByteArrayView text(data);
    const bool bom = text.startsWith(CsvBom);
    if (bom)
        text = text.sliced(3);
    const qsizetype lineEnd = text.indexOf('\n');
    QByteArrayView first = lineEnd < 0 ? text : text.first(lineEnd);
    if (first.endsWith('\r'))
        first.chop(1);
    if (first == CsvHeader)
        return readCsv(text);
    if (bom)
        return notAListing(QStringLiteral("la prima riga non è \"%1\".").arg(QLatin1String(CsvHeader)));
    return readLines(data, 0);
}

namespace {

// The text the saved file would hold for each file now: its shown text, or for a CSV its real
// path. Lines are checked against it in place; it is made and kept only for a file that is
// looked up by its text.
class NowKeys {
public:
    NowKeys(const fs::FolderEntries &names, bool csv) : names_(names), csv_(csv) {}
    qsizetype size() const { return names_.size(); }
    bool equals(qsizetype i, QByteArrayView line)
    {
        if (csv_)
            return realPath(names_, i) == line;
        return QAnyStringView::equal(names_.shown(i, scratch_), QUtf8StringView(line));
    }
    QByteArray key(qsizetype i) { return csv_ ? realPath(names_, i) : names_.shown(i, scratch_).toUtf8(); }

private:
    const fs::FolderEntries &names_;
    bool csv_;
    QString scratch_;
};

// Which file now each saved line names (-1: none). A listing saved earlier is in the order the
// files are listed now, but for what came and went: the two are walked side by side, looking
// ahead where they part; only what is left is looked up by its text.
std::vector<qsizetype> matchLines(const SavedLines &lines, NowKeys &now)
{
    const qsizetype n = qsizetype(lines.size()), m = now.size();
    std::vector<qsizetype> entryOf(size_t(n), -1);
    std::vector<bool> taken(size_t(m), false);
    auto match = [&](qsizetype k, qsizetype j) {
        entryOf[size_t(k)] = j;
        taken[size_t(j)] = true;
    };
    // How far ahead a line or a file is looked for where the two part: a folder of a few thousand
    // files that came or went is stepped over. A miss costs at most twice this many checks.
    constexpr qsizetype Ahead = 4096;
    constexpr int GiveUpAfter = 64; // misses in a row: the two are not alike, the rest is looked up
    int misses = 0;
    for (qsizetype k = 0, j = 0; k < n && j < m && misses < GiveUpAfter;) {
        if (now.equals(j, lines[size_t(k)])) {
            match(k++, j++);
            misses = 0;
            continue;
        }
        bool found = false;
        for (qsizetype d = 1; d <= Ahead && !found; ++d) {
            if (j + d < m && now.equals(j + d, lines[size_t(k)])) { // files added before this one
                j += d;
                match(k++, j++);
                found = true;
            } else if (k + d < n && now.equals(j, lines[size_t(k + d)])) { // lines whose files went
                k += d;
                match(k++, j++);
                found = true;
            }
        }
        if (found) {
            misses = 0;
        } else {
            ++k, ++j;
            ++misses;
        }
    }
    // What is left: each line among the files not matched yet, by its text.
    std::vector<QByteArray> keys; // of the files not matched, kept while the map points into them
    std::vector<qsizetype> keyOf;
    for (qsizetype j = 0; j < m; ++j) {
        if (!taken[size_t(j)]) {
            keys.push_back(now.key(j));
            keyOf.push_back(j);
        }
    }
    std::unordered_map<std::string_view, qsizetype> free;
    free.reserve(keys.size());
    for (size_t f = 0; f < keys.size(); ++f)
        free.emplace(std::string_view(keys[f].constData(), size_t(keys[f].size())), keyOf[f]);
    std::unordered_map<std::string_view, std::vector<qsizetype>> stillOpen;
    for (qsizetype k = 0; k < n; ++k) {
        if (entryOf[size_t(k)] >= 0)
            continue;
        const QByteArrayView line = lines[size_t(k)];
        const std::string_view text(line.data(), size_t(line.size()));
        if (const auto at = free.find(text); at != free.end())
            entryOf[size_t(k)] = at->second;
        else
            stillOpen[text].push_back(k);
    }
    // A line written twice names the same file as its twin, if that was found.
    if (!stillOpen.empty()) {
        for (qsizetype k = 0; k < n && !stillOpen.empty(); ++k) {
            if (entryOf[size_t(k)] < 0)
                continue;
            const QByteArrayView line = lines[size_t(k)];
            if (const auto at = stillOpen.find(std::string_view(line.data(), size_t(line.size())));
                at != stillOpen.end()) {
                for (const qsizetype twin : at->second)
                    entryOf[size_t(twin)] = entryOf[size_t(k)];
                stillOpen.erase(at);
            }
        }
    }
    return entryOf;
}

qsizetype unmatched(const std::vector<qsizetype> &entryOf)
{
    return qsizetype(std::count(entryOf.begin(), entryOf.end(), qsizetype(-1)));
}

} // namespace

Comparison compareListing(const SavedListing &saved, const fs::FolderEntries &names,
                          const std::vector<fs::ListedFacts> *facts)
{
    const bool csv = saved.kind == SavedListing::Kind::Csv;
    NowKeys now(names, csv);
    // Lines that may be numbered are read the way more of them name a file now.
    const SavedLines *lines = &saved.entries;
    std::vector<qsizetype> entryOf = matchLines(saved.entries, now);
    if (!saved.plain.empty()) {
        std::vector<qsizetype> plainOf = matchLines(saved.plain, now);
        if (unmatched(plainOf) <= unmatched(entryOf)) {
            lines = &saved.plain;
            entryOf = std::move(plainOf);
        }
    }
    Comparison c;
    std::vector<bool> matched(size_t(names.size()), false);
    QString scratch;
    for (size_t k = 0; k < lines->size(); ++k) {
        const qsizetype i = entryOf[k];
        if (i < 0) {
            c.removed.append(QString::fromUtf8((*lines)[k]));
            continue;
        }
        matched[size_t(i)] = true;
        if (!csv || !facts || saved.sizes[k] < 0)
            continue;
        const fs::ListedFacts &f = (*facts)[size_t(i)];
        const bool timeKnown = saved.times[k] != SavedListing::UnknownTime;
        if (f.known() && (f.size != saved.sizes[k] || (timeKnown && f.modified != saved.times[k]))) {
            c.changed.append(names.shown(i, scratch).toString());
            c.changedEntries.push_back(i);
        }
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!matched[size_t(i)]) {
            c.added.append(names.shown(i, scratch).toString());
            c.addedEntries.push_back(i);
        }
    }
    return c;
}

} // namespace reports
