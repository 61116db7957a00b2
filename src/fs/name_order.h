#pragma once
#include "fs/folder_read.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// The order names are listed in, the same on every system: Italian order of their shown text
// (case and accents ignored at first), ties by their exact bytes.
namespace fs {

// Names as a read finds them, back to back, in no order.
struct RawNames {
    QByteArray bytes;
    std::vector<quint32> ends;
    qsizetype size() const { return qsizetype(ends.size()); }
    QByteArrayView at(quint32 slot) const
    {
        const quint32 from = slot == 0 ? 0 : ends[slot - 1];
        return QByteArrayView(bytes.constData() + from, ends[slot] - from);
    }
    // Throws DvfError (out of memory) past four gigabytes of names, which no real folder reaches.
    void append(QByteArrayView name);
};

// The names in listed order, each with the text it is shown as; with `order`, the slot in `raw`
// of each, in that order.
FolderEntries inListedOrder(const RawNames &raw, std::vector<quint32> *order = nullptr);

} // namespace fs
