#pragma once
// Names between the program's form and Win32's. On Windows a name is its UTF-16 code units, lone
// surrogates included; fs::Path carries them as WTF-8 (UTF-8, with a lone surrogate written as its
// own three bytes), which keeps every name, also one that is not valid text.
#include "fs/paths.h"

#include <string>
#include <string_view>

namespace fs::win {

// The code units `path` stands for; "/" stays "/". Exact for anything fromWide made. A byte that
// is not WTF-8 (no name read from Windows has one) becomes U+FFFD.
std::wstring toWide(const Path &path);
// The WTF-8 form of `size` code units; a surrogate pair is one four-byte character.
Path fromWide(const wchar_t *text, size_t size);
inline Path fromWide(const std::wstring &text)
{
    return fromWide(text.data(), text.size());
}

// `path` as a Win32 call takes it: "\" between names, and an absolute clean path ("C:/..." or
// "//server/share/...") behind "\\?\", which reaches the exact name (one ending in a dot or a blank,
// one called as a device, "con", "aux.txt") and paths past MAX_PATH.
std::wstring systemPath(const Path &path);
// A path Win32 gave back, in the program's form: "/" between names, without "\\?\".
Path fromSystemPath(const wchar_t *text, size_t size);

} // namespace fs::win
