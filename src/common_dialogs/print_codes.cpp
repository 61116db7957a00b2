/*
 * Converts between the printer-mode codes that callers use and Qt's enum values, keeping each kind
 * in one constant table of pairs. Two templated linear searches serve every table. One finds the
 * code by matching the Qt value, the other finds the Qt value by matching the code, and both
 * return -1 when no row matches. The public functions only pick the table and the direction. Only
 * the duplex conversion to a code replaces -1 with a default.
 */
#include "common_dialogs/print_codes.h"

#include <QPageSize>
#include <utility>

namespace common_dialogs {

namespace {

// DMPAPER numbers and Qt's page sizes.
const std::pair<int, QPageSize::PageSizeId> paperTable[] = {
    {1, QPageSize::Letter},      {5, QPageSize::Legal},       {7, QPageSize::Executive},
    {8, QPageSize::A3},          {9, QPageSize::A4},          {11, QPageSize::A5},
    {12, QPageSize::B4},         {13, QPageSize::B5},         {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},      {20, QPageSize::Envelope10}, {27, QPageSize::EnvelopeDL},
    {28, QPageSize::EnvelopeC5}, {34, QPageSize::EnvelopeB5}, {37, QPageSize::EnvelopeMonarch},
    {66, QPageSize::A2},         {70, QPageSize::A6},
};

// DMBIN numbers and Qt's paper sources.
const std::pair<int, QPrinter::PaperSource> binTable[] = {
    {1, QPrinter::OnlyOne},     {2, QPrinter::Lower},          {3, QPrinter::Middle},         {4, QPrinter::Manual},
    {5, QPrinter::Envelope},    {6, QPrinter::EnvelopeManual}, {7, QPrinter::Auto},           {8, QPrinter::Tractor},
    {9, QPrinter::SmallFormat}, {10, QPrinter::LargeFormat},   {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
};

const std::pair<int, QPageLayout::Orientation> orientationTable[] = {
    {1, QPageLayout::Portrait},
    {2, QPageLayout::Landscape},
};

const std::pair<int, QPrinter::DuplexMode> duplexTable[] = {
    {1, QPrinter::DuplexNone},
    {2, QPrinter::DuplexLongSide},
    {3, QPrinter::DuplexShortSide},
};

// Either column of a code table, looked up by the other; -1 where there is no row.
template <typename Table>
int codeOf(const Table &table, int qtValue)
{
    // Rows are scanned in table order and the first match wins. Casting each value to int lets
    // callers pass raw ints, such as a QPageSize id.
    for (const auto &[code, value] : table)
        if (int(value) == qtValue)
            return code;
    // Every code in the tables is positive, so -1 cannot be mistaken for a real code.
    return -1;
}
template <typename Table>
int qtValueOf(const Table &table, int code)
{
    for (const auto &[c, value] : table)
        if (c == code)
            return int(value);
    return -1;
}

} // namespace

int paperCodeOf(int qtPageSizeId)
{
    // For example, QPageSize::A4 gives 9, while a Qt size with no row, such as A1, gives -1.
    return codeOf(paperTable, qtPageSizeId);
}
int qtPageSizeIdOf(int paperCode)
{
    return qtValueOf(paperTable, paperCode);
}
int binCodeOf(int qtPaperSource)
{
    return codeOf(binTable, qtPaperSource);
}
int qtPaperSourceOf(int binCode)
{
    return qtValueOf(binTable, binCode);
}
int orientationCodeOf(QPageLayout::Orientation orientation)
{
    return codeOf(orientationTable, orientation);
}
int qtOrientationOf(int code)
{
    return qtValueOf(orientationTable, code);
}
int duplexCodeOf(QPrinter::DuplexMode mode)
{
    const int code = codeOf(duplexTable, mode);
    // A Qt mode with no row, such as DuplexAuto, reads as 1 (one-sided), so this getter never
    // returns -1.
    return code < 0 ? 1 : code;
}
int qtDuplexOf(int code)
{
    // In this direction an unknown code does give -1, which setDuplex checks before casting.
    return qtValueOf(duplexTable, code);
}

} // namespace common_dialogs
