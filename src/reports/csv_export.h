#pragma once
// The listed files as a table a spreadsheet opens: UTF-8 with a byte-order mark, ";" between
// fields (what a spreadsheet in an Italian locale expects), RFC 4180 quoting, CR LF after each
// row, and times in ISO 8601 with their offset.
#include "fs/folder_read.h"
#include "listing/listing_core.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace reports {

inline constexpr char CsvBom[] = "\xEF\xBB\xBF";
inline constexpr char CsvHeader[] = "Percorso;Nome;Estensione;Byte;Modificato;Attributi";

// `text` as one field: quoted, its quotes doubled, when it holds ";", a quote or a line break.
void appendCsvField(QByteArray &out, QByteArrayView text);

// A time (seconds since 1970 UTC) in the system's time zone, with its offset:
// "2026-12-14T08:49:51+01:00"; empty outside the years 1 to 9999.
QByteArray isoTime(qint64 seconds);

// The attributes in words, joined by ", ": "nascosto", "sola lettura", "sistema", "collegamento".
QString attributesText(quint8 attributes);

// The real path of entry i, relative to the listed folder with the system's separator, as
// UTF-8: the name as the file system holds it where that is UTF-8, else as it is shown.
QByteArray realPath(const fs::FolderEntries &names, qsizetype i);

// Writes the CSV of the files a build with `filter` lists (numbering and hidden extensions play no
// part), to `sink` a piece at a time; stops, false, as soon as `sink` answers false. `unread`,
// when given, counts the rows written without size and time.
bool writeCsv(const fs::FolderEntries &names, const std::vector<fs::ListedFacts> &facts,
              const listing::Options &options, const QString &filter,
              const std::function<bool(const QByteArray &piece)> &sink, qint64 *unread = nullptr);

} // namespace reports
