// The order a folder's names are listed in, for names of any bytes: the Italian collation of
// their shown text, ties by their bytes. Plain ASCII names are sorted by a path of their own
// and merged with the others, so the two must never disagree.
//
// Input: the names, each ended by a NUL byte (a folder read never hands over an empty or hidden
// name, nor one holding a "/").
#include "fuzz_support.h"
#include "fs/name_order.h"
#include "text/collation.h"
#include "text/shown_name.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz::startQt((*argv)[0], false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fs::RawNames raw;
    QList<QByteArray> given;
    for (const QByteArray &name : fuzz::split(data, size, '\0')) {
        if (name.isEmpty() || name.startsWith('.') || name.contains('/'))
            continue;
        raw.append(name);
        given.append(name);
    }
    const fs::FolderEntries entries = fs::inListedOrder(raw);

    // The same names, each once for each time it was read, each shown as its own bytes say.
    FUZZ_CHECK_EQ(qint64(entries.size()), qint64(given.size()));
    QList<QByteArray> listed;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        listed.append(entries.bytes(i));
        FUZZ_CHECK_EQ(entries.shown(i), text::shownName(entries.bytes(i)));
    }
    QList<QByteArray> sortedGiven = given, sortedListed = listed;
    std::sort(sortedGiven.begin(), sortedGiven.end());
    std::sort(sortedListed.begin(), sortedListed.end());
    FUZZ_CHECK(sortedGiven == sortedListed);

    // Each name after the one before: later in the collation, or equal to it and not smaller by
    // its bytes. The collator is asked about whole texts, as it would be without the fast path.
    const text::NameCollator collator;
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const int c = collator.compare(entries.shown(i - 1), entries.shown(i));
        if (c > 0 || (c == 0 && entries.bytes(i - 1) > entries.bytes(i)))
            fuzz::fail(__FILE__, __LINE__, "names in listed order",
                       fuzz::show(listed.at(i - 1)) + QStringLiteral(" before ") + fuzz::show(listed.at(i)));
    }
    return 0;
}
