#pragma once
// A listing saved earlier, by "Salva l'elenco…" (one name or relative path a line, perhaps
// numbered) or by "Esporta in CSV…", read back and checked against the folder now.
#include "fs/folder_read.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

namespace reports {

// The lines of a saved listing, each a span of one buffer (the file itself where it can be): a
// million lines without a million allocations.
class SavedLines {
public:
    size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    QByteArrayView operator[](size_t k) const
    {
        return QByteArrayView(buffer_.constData() + spans_[k].from, spans_[k].size);
    }
    // Lines that are spans of `buffer`.
    void setBuffer(const QByteArray &buffer) { buffer_ = buffer; }
    void addSpan(qsizetype from, qsizetype size) { spans_.push_back({quint32(from), quint32(size)}); }
    // A line of its own, copied to the end of the buffer.
    void append(QByteArrayView line)
    {
        addSpan(buffer_.size(), line.size());
        buffer_ += line;
    }
    void reserve(size_t n) { spans_.reserve(n); }

private:
    struct Span {
        quint32 from;
        quint32 size;
    };
    QByteArray buffer_;
    std::vector<Span> spans_;
};

struct SavedListing {
    enum class Kind {
        Names, // one name a line: the folder alone
        Paths, // relative paths: the folder's tree
        Csv, // an exported table: paths, sizes and times
    };
    Kind kind = Kind::Names;
    // Each entry's text as the saved file holds it (lines: the shown text, a CSV: the real path).
    // For lines that may carry the window's numbering, `plain` holds them without it.
    SavedLines entries;
    SavedLines plain; // empty unless every line may be numbered
    std::vector<qint64> sizes; // Csv: one per entry, -1 where the file had no size
    std::vector<qint64> times; // Csv: seconds since 1970 UTC, or UnknownTime
    static constexpr qint64 UnknownTime = std::numeric_limits<qint64>::min();
    // Some entry is a path inside a sub-folder: the folder's tree is compared.
    bool inSubfolders = false;
    bool hasSubfolders() const { return inSubfolders; }
};

// Reads `data`; a text that is not a saved listing or an exported CSV gets why, in Italian.
std::variant<SavedListing, QString> readSavedListing(const QByteArray &data);

// What changed between a saved listing and the files now.
struct Comparison {
    QStringList added; // in the folder, not in the file
    QStringList removed; // in the file, not in the folder
    QStringList changed; // a CSV's files whose size or time differ
    // The folder's entry index of each added and changed line, to reach its file.
    std::vector<qsizetype> addedEntries, changedEntries;
};

// Compares `saved` with the files now: `names` as a walk gives them (relative paths when the
// saved listing holds them) and, for a CSV, their facts.
Comparison compareListing(const SavedListing &saved, const fs::FolderEntries &names,
                          const std::vector<fs::ListedFacts> *facts);

// ISO 8601 "YYYY-MM-DDTHH:MM:SS" with "Z" or an offset "+HH:MM", as seconds since 1970 UTC.
std::optional<qint64> parseIsoTime(QByteArrayView text);

} // namespace reports
