#include "text/collation.h"

#include <windows.h>

#include <cstring>

namespace text {

namespace {

const wchar_t *const italian = L"it-IT";
// Case ignored, accents not; a hyphen or an apostrophe counts as any other sign, one character
// after the other, so that names of plain ASCII order by their characters' ranks alone.
constexpr DWORD flags = NORM_IGNORECASE | SORT_STRINGSORT;

const wchar_t *wide(QStringView s)
{
    return reinterpret_cast<const wchar_t *>(s.utf16());
}

} // namespace

int NameKey::compare(const NameKey &other) const
{
    const size_t n = size_t(std::min(bytes_.size(), other.bytes_.size()));
    if (const int c = std::memcmp(bytes_.constData(), other.bytes_.constData(), n))
        return c;
    return bytes_.size() < other.bytes_.size() ? -1 : bytes_.size() > other.bytes_.size() ? 1 : 0;
}

NameCollator::NameCollator() = default;

int NameCollator::compare(QStringView a, QStringView b) const
{
    const int r = CompareStringEx(italian, flags, wide(a), int(a.size()), wide(b), int(b.size()), nullptr, nullptr, 0);
    return r == CSTR_LESS_THAN ? -1 : r == CSTR_GREATER_THAN ? 1 : 0;
}

NameKey NameCollator::key(const QString &text) const
{
    NameKey k;
    if (text.isEmpty())
        return k;
    const int size =
        LCMapStringEx(italian, LCMAP_SORTKEY | flags, wide(text), int(text.size()), nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0)
        return k;
    k.bytes_.resize(size);
    const int written = LCMapStringEx(italian, LCMAP_SORTKEY | flags, wide(text), int(text.size()),
                                      reinterpret_cast<wchar_t *>(k.bytes_.data()), size, nullptr, nullptr, 0);
    k.bytes_.resize(std::max(written, 0));
    return k;
}

} // namespace text
