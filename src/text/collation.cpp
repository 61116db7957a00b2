#include "text/collation.h"

#include <algorithm>
#include <array>

namespace text {

namespace {

// Learnt from the collator itself, once: the ranks follow whatever collation the program runs on.
std::array<quint8, 128> makeRanks()
{
    const NameCollator c;
    std::array<QString, 0x7F - 0x20> singles;
    for (int b = 0x20; b < 0x7F; ++b)
        singles[size_t(b - 0x20)] = QString(QChar(b));
    std::stable_sort(singles.begin(), singles.end(),
                     [&c](const QString &x, const QString &y) { return c.compare(x, y) < 0; });
    std::array<quint8, 128> ranks{};
    quint8 rank = 0;
    for (size_t i = 0; i < singles.size(); ++i) {
        if (i == 0 || c.compare(singles[i - 1], singles[i]) != 0)
            ++rank;
        ranks[singles[i].at(0).unicode()] = rank;
    }
    return ranks;
}

} // namespace

const std::array<quint8, 128> &asciiRanks()
{
    static const std::array<quint8, 128> ranks = makeRanks();
    return ranks;
}

} // namespace text
