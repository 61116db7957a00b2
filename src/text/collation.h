#pragma once
#include <QByteArray>
#include <QCollatorSortKey>
#include <QString>
#include <array>
#include <optional>

namespace text {

// A text's place in the name order, computed once: keys compare as their texts do.
class NameKey {
public:
    int compare(const NameKey &other) const;

private:
    friend class NameCollator;
#ifdef Q_OS_WIN
    // The system's own key, byte by byte: Qt's QCollatorSortKey there compares the key's bytes two
    // at a time, low byte last, and so orders them wrongly.
    QByteArray bytes_;
#else
    std::optional<QCollatorSortKey> icu_; // Qt's, from ICU
#endif
};

// The order names are listed in: the Italian collation, case-insensitive, whatever the session's
// locale. Texts it finds equal are then ordered by their exact bytes (for a QString, its UTF-8
// form), so that the order is total and the same on every run.
class NameCollator {
public:
    NameCollator();
    int compare(QStringView a, QStringView b) const;
    NameKey key(const QString &text) const;

private:
#ifndef Q_OS_WIN
    std::optional<QCollator> qt_;
#endif
};

// The rank of each printable ASCII byte (0x20-0x7E) in that collation, from 1; a capital and its
// small letter share one; 0 for any other byte. For names of printable ASCII alone, comparing these
// ranks one byte after the other gives the collation's own order without asking the collator.
const std::array<quint8, 128> &asciiRanks();

} // namespace text
