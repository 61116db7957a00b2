#pragma once
// Totals per extension of the listed files: how many, how many bytes, what share of the bytes.
#include "fs/folder_read.h"
#include "listing/listing_core.h"

#include <QString>
#include <atomic>
#include <vector>

namespace reports {

struct ExtensionRow {
    QString extension; // ".txt", or NoExtension
    qint64 files = 0;
    qint64 bytes = 0;
};

struct Summary {
    std::vector<ExtensionRow> rows; // largest first: bytes, then files, then the extension
    qint64 files = 0; // files whose size was read
    qint64 bytes = 0;
    qint64 unread = 0; // listed files whose size could not be read
};

inline const QString NoExtension = QStringLiteral("(senza estensione)");

// The summary of the files a build with `options` and `filter` lists, from the facts a walk read
// of `names` (one each, in order). Case folding decides whether ".TXT" and ".txt" are one row.
Summary summarize(const fs::FolderEntries &names, const std::vector<fs::ListedFacts> &facts,
                  const listing::Options &options, const QString &filter);

// The columns, by which a summary's rows can be ordered.
enum class Column { Extension, Files, Bytes, Share };
void sortRows(std::vector<ExtensionRow> &rows, Column column, bool largestFirst);

// Italian numbers: "1.234.567"; "1,2 GB" (binary multiples, one decimal; "512 byte" below one
// KB); a share of `whole` in per cent with one decimal, "12,5".
QString groupedNumber(qint64 n);
QString readableBytes(qint64 bytes);
QString shareText(qint64 part, qint64 whole);

// The summary as tab-separated rows, with a line break after each: a header, one row per
// extension in the order given, the total, and the files not read. Numbers as a spreadsheet in an
// Italian locale reads them: whole numbers plain, shares with a decimal comma.
QString summaryText(const Summary &summary);

} // namespace reports
