// A saved listing or an exported CSV read back and compared with the files now; a CSV made of
// fields of any text, and one the program writes, read back as they were written.
//
// Input: one byte of options (bit 0 compare with a fixed folder rather than the file's own lines,
// 1 leave every third line's file out of the folder, 2 the folder takes numbered lines whole,
// 3 the written CSV's files lie in a tree, 4 the hand-made CSV ends its rows with LF alone, 5 it
// has no byte-order mark, 6 the written CSV is filtered, 7 with extension case folded), then the
// file's bytes. The same bytes split at NUL bytes give the hand-made CSV's fields, four a row, and
// split at NUL bytes and "/" the names of the files the program's CSV is written for.
#include "fuzz_support.h"
#include "fs/folder_read.h"
#include "fs/name_order.h"
#include "listing/listing_core.h"
#include "reports/csv_export.h"
#include "reports/saved_listing.h"
#include "text/shown_name.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace {

using reports::SavedListing;

// The times a CSV is written with: years 1 to 9999, which ISO 8601 writes in four digits, in
// local time of any zone (a day inside them).
constexpr qint64 FirstTime = -62135596800 + 86400; // 0001-01-02T00:00:00Z
constexpr qint64 LastTime = 253402300799 - 86400; // 9999-12-30T23:59:59Z

// The local time the CSV is written in, one for each input: west of UTC by hours and a half, with
// summer time; far east, by hours and three quarters, with summer time south of the equator; and a
// town's old local mean time, not whole minutes ahead.
const char *const Zones[] = {"<-0330>3:30<-0230>,M3.2.0,M11.1.0", "<+1345>-13:45<+1445>,M9.5.0/2:45,M4.1.0/3:45",
                             "<+004956>-0:49:56"};

void useZone(const char *zone)
{
    static const char *current = nullptr;
    if (zone == current)
        return;
    setenv("TZ", zone, 1);
    tzset();
    current = zone;
}

// FNV-1a: the facts a file is given follow from its path and the input, the same on every replay.
quint64 hashOf(QByteArrayView bytes, quint64 seed)
{
    quint64 h = 14695981039346656037ull ^ seed;
    for (const char c : bytes)
        h = (h ^ uchar(c)) * 1099511628211ull;
    return h;
}

qint64 timeOf(quint64 h)
{
    return FirstTime + qint64(h % quint64(LastTime - FirstTime + 1));
}

// Made-up facts: now and then unknown, as for a file that could not be read.
fs::ListedFacts factsOf(quint64 h)
{
    fs::ListedFacts f;
    if (h % 5 == 0)
        return f;
    f.size = qint64(h >> 1) >> (h % 61);
    f.modified = timeOf(h * 31 + 7);
    f.attributes = quint8(h >> 60);
    return f;
}

// The files at `paths` (relative, "/" between folders) as a walk gives them: one folder's names,
// or a tree's, each folder's names in listed order. What a walk never gives (an empty part, "."
// or "..", a "/" in one folder's names, a path twice) is left out.
std::shared_ptr<const fs::FolderEntries> entriesOf(const QList<QByteArray> &paths, bool tree)
{
    QSet<QByteArray> seen;
    if (!tree) {
        fs::RawNames raw;
        for (const QByteArray &name : paths) {
            if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')
                || seen.contains(name))
                continue;
            seen.insert(name);
            raw.append(name);
        }
        return std::make_shared<const fs::FolderEntries>(fs::inListedOrder(raw));
    }
    QList<QByteArray> folderOrder; // relative, ending in "/"; the top is empty
    QHash<QByteArray, fs::RawNames> names;
    for (const QByteArray &path : paths) {
        const QList<QByteArray> parts = path.split('/');
        bool walkable = !path.contains('\0');
        for (const QByteArray &part : parts)
            walkable = walkable && !part.isEmpty() && part != "." && part != "..";
        if (!walkable || seen.contains(path))
            continue;
        seen.insert(path);
        const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
        if (!names.contains(folder))
            folderOrder.append(folder);
        names[folder].append(parts.last());
    }
    QByteArray folderBytes;
    QString folderShown;
    std::vector<quint32> folderByteEnds{0}, folderShownEnds{0};
    std::vector<fs::FolderEntries::Part> parts;
    for (const QByteArray &folder : std::as_const(folderOrder)) {
        quint32 index = 0;
        if (!folder.isEmpty()) {
            folderBytes += folder;
            for (const QByteArray &part : folder.chopped(1).split('/'))
                folderShown += text::shownName(part) + QChar(fs::ShownSeparator);
            folderByteEnds.push_back(quint32(folderBytes.size()));
            folderShownEnds.push_back(quint32(folderShown.size()));
            index = quint32(folderByteEnds.size() - 1);
        }
        parts.emplace_back(std::make_shared<const fs::FolderEntries>(fs::inListedOrder(names.value(folder))), index);
    }
    auto folders = std::make_shared<const fs::FolderEntries>(std::move(folderBytes), std::move(folderByteEnds),
                                                             std::move(folderShown), std::move(folderShownEnds));
    return std::make_shared<const fs::FolderEntries>(std::move(parts), std::move(folders));
}

// The path a CSV holds for entry i: its bytes where they are UTF-8, else the text it is shown as.
QByteArray csvPath(const fs::FolderEntries &names, qsizetype i)
{
    QByteArray path = names.bytes(i);
    if (!QByteArrayView(path).isValidUtf8())
        path = names.shown(i).toUtf8();
    else if (fs::ShownSeparator != u'/')
        path.replace('/', char(fs::ShownSeparator));
    return path;
}

bool startsWithHeader(QByteArrayView file)
{
    if (file.startsWith(reports::CsvBom))
        file = file.sliced(3);
    if (!file.startsWith(reports::CsvHeader))
        return false;
    const QByteArrayView rest = file.sliced(qsizetype(sizeof reports::CsvHeader) - 1);
    return rest.isEmpty() || rest.startsWith('\n') || rest.startsWith("\r\n");
}

// The file's lines that are not empty, each without its CR LF or LF.
QList<QByteArray> linesOf(const QByteArray &file)
{
    QList<QByteArray> lines;
    for (QByteArray line : file.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

bool isControl(char c)
{
    return uchar(c) < 0x20 && c != '\t';
}

// How the first line's number, the start as the user typed it, is taken.
enum class Start {
    Typed, // as the window takes it (listing::RunningNumber::parse): spaces around it, one sign
    Loose, // as loosely as the reader may: any blanks around it, and a "+" before a "-" too
};

// The number at the start of a numbered line, "N - " as the window writes it: its text (without
// blanks or a "+"), or nothing. Only the first line's, taken as `start` says, has them.
std::optional<QByteArray> numberOf(const QByteArray &line, std::optional<Start> start = std::nullopt)
{
    const qsizetype dash = line.indexOf(" - ");
    if (dash <= 0)
        return std::nullopt;
    QByteArray number = line.first(dash);
    bool signed_ = false;
    if (start) {
        if (*start == Start::Loose) {
            number = number.trimmed();
        } else {
            while (number.startsWith(' '))
                number.remove(0, 1);
            while (number.endsWith(' '))
                number.chop(1);
        }
        if (number.startsWith('+')) {
            number = number.sliced(1);
            signed_ = *start == Start::Typed;
        }
    }
    const QByteArray digits = number.startsWith('-') && !signed_ ? number.sliced(1) : number;
    if (digits.isEmpty())
        return std::nullopt;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    return number;
}

// One more than a whole number of any length, in plain decimal: worked digit by digit, so that no
// number is too long for it.
QByteArray nextNumber(const QByteArray &number)
{
    bool negative = number.startsWith('-');
    QByteArray digits = negative ? number.sliced(1) : number;
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    negative = negative && digits != "0";
    qsizetype i = digits.size() - 1;
    if (!negative) {
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0)
            digits.prepend('1');
        else
            ++digits[i];
        return digits;
    }
    while (digits[i] == '0')
        digits[i--] = '9';
    --digits[i];
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    return digits == "0" ? digits : '-' + digits;
}

// Whether every line is numbered one more than the line before, the first as typed.
bool numberedInTurn(const reports::SavedLines &lines)
{
    std::optional<QByteArray> previous;
    for (size_t k = 0; k < lines.size(); ++k) {
        const QByteArray line = lines[k].toByteArray();
        const std::optional<QByteArray> number =
            numberOf(line, previous ? std::nullopt : std::optional<Start>(Start::Typed));
        if (!number || (previous && *number != nextNumber(*previous)))
            return false;
        previous = number;
    }
    return true;
}

// What a file the reader took holds: one entry for each line, or each CSV row, and no more.
void checkListing(const SavedListing &saved, const QByteArray &file)
{
    const qint64 count = qint64(saved.entries.size());
    if (saved.kind == SavedListing::Kind::Csv) {
        FUZZ_CHECK(startsWithHeader(file));
        FUZZ_CHECK_EQ(qint64(saved.sizes.size()), count);
        FUZZ_CHECK_EQ(qint64(saved.times.size()), count);
        FUZZ_CHECK(saved.plain.empty());
        bool separator = false;
        for (size_t k = 0; k < saved.entries.size(); ++k) {
            FUZZ_CHECK(!saved.entries[k].isEmpty());
            FUZZ_CHECK(saved.sizes[k] >= -1);
            separator = separator || saved.entries[k].contains(char(fs::ShownSeparator));
        }
        // A CSV of one folder is compared with that folder alone.
        FUZZ_CHECK(saved.hasSubfolders() == separator);
        return;
    }
    FUZZ_CHECK(!startsWithHeader(file));
    FUZZ_CHECK(saved.sizes.empty() && saved.times.empty());
    FUZZ_CHECK(count > 0);
    FUZZ_CHECK(saved.plain.empty() || qint64(saved.plain.size()) == count);
    const QList<QByteArray> lines = linesOf(file);
    FUZZ_CHECK_EQ(qint64(lines.size()), count);
    bool separator = false;
    for (size_t k = 0; k < saved.entries.size(); ++k) {
        const QByteArray entry = saved.entries[k].toByteArray();
        FUZZ_CHECK_EQ(entry, lines.at(qsizetype(k)));
        for (const char c : entry)
            FUZZ_CHECK(!isControl(c));
        separator = separator || entry.contains(char(fs::ShownSeparator));
        if (saved.plain.empty())
            continue;
        // A numbered line: a whole number, " - ", then the name; where this number and the one
        // before fit in 64 bits, it is one more, in plain decimal (a longer one is not checked).
        const auto first = k == 0 ? std::optional<Start>(Start::Loose) : std::nullopt;
        const std::optional<QByteArray> number = numberOf(entry, first);
        FUZZ_CHECK(number.has_value());
        FUZZ_CHECK_EQ(saved.plain[k].toByteArray(), entry.sliced(entry.indexOf(" - ") + 3));
        if (k > 0) {
            bool fits = false, previousFits = false;
            number->toLongLong(&fits);
            const auto before = k == 1 ? std::optional<Start>(Start::Loose) : std::nullopt;
            const std::optional<QByteArray> previous = numberOf(saved.entries[k - 1].toByteArray(), before);
            previous->toLongLong(&previousFits);
            if (fits && previousFits)
                FUZZ_CHECK_EQ(*number, nextNumber(*previous));
        }
    }
    FUZZ_CHECK((saved.kind == SavedListing::Kind::Paths) == separator);
    FUZZ_CHECK(saved.hasSubfolders() == separator);
    // Lines numbered in turn are always taken as numbered.
    FUZZ_CHECK(!numberedInTurn(saved.entries) || !saved.plain.empty());
}

// Whether a file that is no CSV must be taken as lines: text, and at least one line of which none
// holds a control character.
bool takenAsLines(const QByteArray &file)
{
    if (file.isEmpty() || file.contains('\0') || !QByteArrayView(file).isValidUtf8()
        || file.startsWith(reports::CsvBom))
        return false;
    const QList<QByteArray> lines = linesOf(file);
    for (const QByteArray &line : lines) {
        if (line.size() > 32768)
            return false; // longer than any name: may be refused
        for (const char c : line)
            if (isControl(c))
                return false;
    }
    return !lines.isEmpty();
}

QString joined(const QStringList &list)
{
    QStringList shown;
    for (const QString &s : list)
        shown.append(fuzz::show(s));
    return shown.join(QStringLiteral(", "));
}

void checkSameList(const char *what, const QStringList &actual, const QStringList &expected)
{
    if (actual != expected)
        fuzz::fail(__FILE__, __LINE__, what, joined(actual) + QStringLiteral(" against ") + joined(expected));
}

// The comparison with `names`: each saved line names a file now or is removed; each file now is
// named by some line or added; a CSV's files named with other facts are changed.
void checkComparison(const SavedListing &saved, const fs::FolderEntries &names,
                     const std::vector<fs::ListedFacts> &facts)
{
    const bool csv = saved.kind == SavedListing::Kind::Csv;
    const reports::Comparison c = reports::compareListing(saved, names, csv ? &facts : nullptr);

    // The files now by the text the file would hold for each; twins (files shown alike) share one.
    QHash<QByteArray, QList<qsizetype>> named;
    for (qsizetype i = 0; i < names.size(); ++i)
        named[csv ? csvPath(names, i) : names.shown(i).toUtf8()].append(i);
    auto missing = [&](const reports::SavedLines &lines) {
        QStringList out;
        for (size_t k = 0; k < lines.size(); ++k)
            if (!named.contains(lines[k].toByteArray()))
                out.append(QString::fromUtf8(lines[k]));
        return out;
    };
    // Numbered lines are read whole or without their numbers, whichever names more files now.
    const reports::SavedLines *lines = &saved.entries;
    if (!saved.plain.empty()) {
        const QStringList plainMissing = missing(saved.plain), wholeMissing = missing(saved.entries);
        if (plainMissing.size() < wholeMissing.size()
            || (plainMissing.size() == wholeMissing.size() && c.removed == plainMissing))
            lines = &saved.plain;
    }
    checkSameList("removed: the lines that name no file now", c.removed, missing(*lines));

    // Added: files in entry order, each once, with the text they are shown as.
    FUZZ_CHECK_EQ(qint64(c.addedEntries.size()), qint64(c.added.size()));
    QSet<qsizetype> added;
    for (size_t j = 0; j < c.addedEntries.size(); ++j) {
        const qsizetype i = c.addedEntries[j];
        FUZZ_CHECK(i >= 0 && i < names.size());
        FUZZ_CHECK(j == 0 || i > c.addedEntries[j - 1]);
        FUZZ_CHECK_EQ(c.added.at(qsizetype(j)), names.shown(i));
        added.insert(i);
    }
    // Each text lines hold matches at least one file that has it and at most as many as there are
    // such lines (of twins, which are matched is not said); every other file is added.
    QHash<QByteArray, qsizetype> hit; // how many lines hold each text that names a file
    for (size_t k = 0; k < lines->size(); ++k)
        if (const QByteArray line = (*lines)[k].toByteArray(); named.contains(line))
            ++hit[line];
    QHash<QByteArray, qsizetype> matched; // of a text that names one file alone
    for (auto at = named.cbegin(); at != named.cend(); ++at) {
        qsizetype kept = 0;
        for (const qsizetype i : at.value())
            kept += !added.contains(i);
        if (hit.contains(at.key()))
            FUZZ_CHECK(kept >= 1 && kept <= std::min(at.value().size(), hit.value(at.key())));
        else
            FUZZ_CHECK_EQ(qint64(kept), qint64(0));
        if (at.value().size() == 1 && kept == 1)
            matched.insert(at.key(), at.value().first());
    }

    // Changed: a CSV's files a line names with a size, whose known facts differ from the line's
    // (checked where the line's text names one file alone).
    std::vector<qsizetype> changed;
    bool twins = false;
    for (size_t k = 0; csv && k < lines->size(); ++k) {
        const QByteArray line = (*lines)[k].toByteArray();
        twins = twins || named.value(line).size() > 1;
        const qsizetype i = matched.value(line, -1);
        if (i < 0 || saved.sizes[k] < 0)
            continue;
        const fs::ListedFacts &f = facts[size_t(i)];
        const bool timeKnown = saved.times[k] != SavedListing::UnknownTime;
        if (f.known() && (f.size != saved.sizes[k] || (timeKnown && f.modified != saved.times[k])))
            changed.push_back(i);
    }
    FUZZ_CHECK_EQ(qint64(c.changedEntries.size()), qint64(c.changed.size()));
    for (size_t j = 0; j < c.changedEntries.size(); ++j)
        FUZZ_CHECK_EQ(c.changed.at(qsizetype(j)), names.shown(c.changedEntries[j]));
    if (!twins)
        FUZZ_CHECK(c.changedEntries == changed);
}

// The folder a saved listing is compared with: its own lines' files (some left out when asked),
// or a fixed few, and one file it cannot know; with facts made up from the input, for a CSV's
// files now and then the very ones it holds.
void compareWithFolder(const SavedListing &saved, uint8_t flags, quint64 seed)
{
    QList<QByteArray> paths;
    QHash<QByteArray, fs::ListedFacts> factsByPath;
    if (flags & 1) {
        paths = {"a.txt", "b.TXT", "1 - a.txt", "caff\xc3\xa8.txt", "sub/c.txt", "sub/deeper/d", "x\xff"};
    } else {
        const bool plain = !saved.plain.empty() && !(flags & 4);
        const reports::SavedLines &from = plain ? saved.plain : saved.entries;
        for (size_t k = 0; k < from.size(); ++k) {
            if ((flags & 2) && k % 3 == 0)
                continue;
            const QByteArray path = from[k].toByteArray();
            paths.append(path);
            if (saved.kind != SavedListing::Kind::Csv || saved.sizes[k] < 0 || factsByPath.contains(path))
                continue;
            const quint64 h = hashOf(path, seed);
            fs::ListedFacts f = factsOf(h);
            if (h % 5 != 0) {
                f.size = h & 2 ? saved.sizes[k] : saved.sizes[k] ^ 1;
                f.modified = h & 4 ? saved.times[k] : saved.times[k] ^ 1;
            }
            factsByPath.insert(path, f);
        }
    }
    paths.append("zz nuovo.txt");
    const auto names = entriesOf(paths, saved.hasSubfolders());
    std::vector<fs::ListedFacts> facts;
    for (qsizetype i = 0; i < names->size(); ++i) {
        const QByteArray bytes = names->bytes(i);
        facts.push_back(factsByPath.contains(bytes) ? factsByPath.value(bytes) : factsOf(hashOf(bytes, seed)));
    }
    checkComparison(saved, *names, facts);
}

const SavedListing &csvRead(const std::variant<SavedListing, QString> &read, const QByteArray &csv)
{
    if (const QString *why = std::get_if<QString>(&read))
        fuzz::fail(__FILE__, __LINE__, "a written CSV is read back", *why + QStringLiteral("\n  ") + fuzz::show(csv));
    const SavedListing &saved = std::get<SavedListing>(read);
    FUZZ_CHECK(saved.kind == SavedListing::Kind::Csv);
    return saved;
}

// A time as ISO 8601 in UTC, with "Z", and with a fraction of a second when asked.
QByteArray utcText(qint64 seconds, bool fraction)
{
    QByteArray text =
        QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    if (fraction)
        text += ",5";
    return text + 'Z';
}

// appendCsvField, held to RFC 4180: the text as it is, or quoted with its quotes doubled when it
// holds a ";", a quote or a line break.
void appendField(QByteArray &csv, const QByteArray &text)
{
    const qsizetype from = csv.size();
    reports::appendCsvField(csv, text);
    const QByteArray field = csv.sliced(from);
    const bool quoted = text.contains(';') || text.contains('"') || text.contains('\r') || text.contains('\n');
    FUZZ_CHECK_EQ(field, quoted ? '"' + QByteArray(text).replace("\"", "\"\"") + '"' : text);
}

// Rows of four fields of any text, quoted by appendCsvField, with a size and a time between the
// third and the fourth: read back, each row gives its path, size and time.
void checkFieldsRoundTrip(const QList<QByteArray> &pieces, uint8_t flags, quint64 seed)
{
    const QByteArray end = flags & 16 ? "\n" : "\r\n";
    QByteArray csv = flags & 32 ? QByteArray() : QByteArray(reports::CsvBom);
    csv += reports::CsvHeader + end;
    std::vector<QByteArray> paths;
    std::vector<qint64> sizes, times;
    for (qsizetype r = 0; r < pieces.size(); r += 4) {
        QList<QByteArray> fields;
        for (qsizetype k = r; k < r + 4; ++k)
            fields.append(QString::fromUtf8(pieces.value(k)).toUtf8()); // the file is UTF-8
        if (fields.at(0).isEmpty())
            continue; // a row with no path is refused
        const quint64 h = hashOf(fields.at(0), seed + quint64(r));
        for (int k = 0; k < 3; ++k) {
            appendField(csv, fields.at(k));
            csv += ';';
        }
        paths.push_back(fields.at(0));
        if (h % 4 == 0) {
            sizes.push_back(-1);
            times.push_back(0);
            csv += ';';
        } else {
            const qint64 time = timeOf(h >> 8);
            sizes.push_back(qint64(h >> 2) >> (h % 63));
            times.push_back(time);
            csv += QByteArray::number(sizes.back()) + ';';
            csv += h % 4 == 1 ? reports::isoTime(time) : utcText(time, h % 4 == 3);
        }
        csv += ';';
        appendField(csv, fields.at(3));
        csv += end;
    }
    const auto read = reports::readSavedListing(csv);
    const SavedListing &saved = csvRead(read, csv);
    FUZZ_CHECK_EQ(qint64(saved.entries.size()), qint64(paths.size()));
    for (size_t k = 0; k < paths.size(); ++k) {
        FUZZ_CHECK_EQ(saved.entries[k].toByteArray(), paths[k]);
        FUZZ_CHECK_EQ(saved.sizes[k], sizes[k]);
        if (sizes[k] >= 0)
            FUZZ_CHECK_EQ(saved.times[k], times[k]);
    }
}

// The program's own CSV of files named by the input, with made-up facts: read back, its rows are
// the files a listing with the same filter shows, each with its path, size and time.
void checkWrittenRoundTrip(const QList<QByteArray> &pieces, uint8_t flags, quint64 seed)
{
    QList<QByteArray> paths;
    const bool tree = flags & 8;
    for (const QByteArray &piece : pieces) {
        for (const QByteArray &name : piece.split('/')) {
            if (name.isEmpty())
                continue;
            // In a tree, every other file lies in a sub-folder.
            paths.append(tree && paths.size() % 2 ? QByteArray("caff\xc3\xa8/") + name : name);
        }
    }
    listing::Input in;
    in.names = entriesOf(paths, tree);
    const fs::FolderEntries &names = *in.names;
    in.options.foldExtensionCase = flags & 128;
    if (flags & 64)
        in.filter = QString::fromUtf8(pieces.value(0).left(2));
    std::vector<fs::ListedFacts> facts;
    for (qsizetype i = 0; i < names.size(); ++i)
        facts.push_back(factsOf(hashOf(names.bytes(i), seed)));

    // What the listing shows, to know the rows: its lines are the shown names, in entry order.
    const listing::Result listed = listing::build(in);
    QStringList lines = listed.text.split(QStringLiteral("\r\n"));
    lines.removeLast();

    // Options the CSV takes no notice of: numbering and hidden extensions.
    listing::Options options = in.options;
    options.numbering = seed & 1;
    options.hideExtensions = seed & 2;
    QByteArray csv;
    int pieceCount = 0;
    FUZZ_CHECK(reports::writeCsv(names, facts, options, in.filter, [&](const QByteArray &piece) {
        csv += piece;
        ++pieceCount;
        return true;
    }));
    FUZZ_CHECK(pieceCount > 0);
    // A sink that says no stops the writing at once.
    int refused = 0;
    FUZZ_CHECK(!reports::writeCsv(names, facts, options, in.filter, [&](const QByteArray &) {
        ++refused;
        return false;
    }));
    FUZZ_CHECK_EQ(qint64(refused), qint64(1));

    const auto read = reports::readSavedListing(csv);
    const SavedListing &saved = csvRead(read, csv);
    FUZZ_CHECK_EQ(qint64(saved.entries.size()), qint64(lines.size()));
    size_t row = 0;
    for (qsizetype i = 0; i < names.size() && row < saved.entries.size(); ++i) {
        if (names.shown(i) != lines.at(qsizetype(row)))
            continue;
        FUZZ_CHECK_EQ(saved.entries[row].toByteArray(), csvPath(names, i));
        const fs::ListedFacts &f = facts[size_t(i)];
        FUZZ_CHECK_EQ(saved.sizes[row], f.known() ? f.size : qint64(-1));
        if (f.known())
            FUZZ_CHECK_EQ(saved.times[row], f.modified);
        ++row;
    }
    FUZZ_CHECK_EQ(qint64(row), qint64(saved.entries.size()));
}

// parseIsoTime against a reading of its own: the same texts taken, at the same times.
void checkIsoTime(const QByteArray &text)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):"
                       "([0-9]{2})(?:[.,][0-9]*)?(?:Z|([+-])([0-9]{2}):([0-9]{2}))")));
    const std::optional<qint64> parsed = reports::parseIsoTime(text);
    const QRegularExpressionMatch m = shape.match(QString::fromLatin1(text));
    auto part = [&](int k) { return m.captured(k).toInt(); };
    // A day the month has: 29 February only in a leap year (year 0 of ISO 8601 is one).
    const bool dayOfTheMonth = m.hasMatch() && part(2) >= 1 && part(2) <= 12 && part(3) >= 1
        && part(3) <= (part(2) == 2 ? (QDate::isLeapYear(part(1) == 0 ? -1 : part(1)) ? 29 : 28)
                                    : QDate(2001, part(2), 1).daysInMonth());
    const bool fits =
        dayOfTheMonth && part(4) <= 23 && part(5) <= 59 && part(6) <= 60 && part(8) <= 23 && part(9) <= 59;
    if (fits != parsed.has_value())
        fuzz::fail(__FILE__, __LINE__, "parseIsoTime takes a time of the right shape, and only that", fuzz::show(text));
    if (!parsed)
        return;
    // Days past the month's end run on into the next, as the arithmetic of a calendar does; year
    // 0 of ISO 8601 is 1 BC.
    const int year = part(1) == 0 ? -1 : part(1);
    const QDate day = QDate(year, part(2), 1).addDays(part(3) - 1);
    FUZZ_CHECK(day.isValid());
    const qint64 offset = (part(8) * 3600 + part(9) * 60) * (m.captured(7) == QLatin1String("-") ? -1 : 1);
    const qint64 expected =
        QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + part(4) * 3600 + part(5) * 60 + part(6) - offset;
    FUZZ_CHECK_EQ(*parsed, expected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    useZone(Zones[0]);
    fuzz::startQt((*argv)[0], false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const quint64 seed = hashOf(file, flags);
    useZone(Zones[seed % std::size(Zones)]);

    const auto read = reports::readSavedListing(file);
    if (const SavedListing *saved = std::get_if<SavedListing>(&read)) {
        checkListing(*saved, file);
        compareWithFolder(*saved, flags, seed);
    } else {
        FUZZ_CHECK(!std::get<QString>(read).isEmpty());
        FUZZ_CHECK(startsWithHeader(file) || !takenAsLines(file));
    }

    const QList<QByteArray> pieces = fuzz::split(data + 1, size - 1, '\0');
    for (const QByteArray &piece : pieces)
        checkIsoTime(piece);
    checkFieldsRoundTrip(pieces, flags, seed);
    checkWrittenRoundTrip(pieces, flags, seed);
    return 0;
}
