/*
 * Converts names between the program's WTF-8 byte form and Win32's UTF-16 code units, and paths
 * between the program's '/' form and the backslash form that Win32 calls take. toWide is a strict
 * decoder that replaces bad bytes, and fromWide is an encoder that never fails. systemPath adds
 * the long-path prefix only to absolute paths that clean() accepts, and fromSystemPath strips that
 * prefix again.
 */
#include "fs/wide_win.h"

#include <QList>

namespace fs::win {

namespace {

bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

void appendUnit(std::wstring &out, char32_t u)
{
    // Above U+FFFF the value becomes a surrogate pair. For U+1F600 the subtraction leaves 0xF600,
    // which gives 0xD800+0x3D = D83D and 0xDC00+0x200 = DE00.
    if (u >= 0x10000) {
        u -= 0x10000;
        out += wchar_t(0xD800 + (u >> 10));
        out += wchar_t(0xDC00 + (u & 0x3FF));
    } else {
        out += wchar_t(u);
    }
}

bool isDriveRoot(const Path &p)
{
    return p.size() >= 2 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':';
}

// No "." or ".." and no empty name but a last one: "\\?\" turns off Win32's own clean-up of a
// path, so only such a path may go behind it.
bool clean(const Path &rest)
{
    // A trailing '/' leaves an empty last part, which is accepted. "a//b" has an empty part in the
    // middle and is refused.
    const QList<QByteArray> parts = rest.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray &part = parts[i];
        if (part == "." || part == ".." || (part.isEmpty() && i + 1 < parts.size()))
            return false;
    }
    return true;
}

} // namespace

std::wstring toWide(const Path &path)
{
    std::wstring out;
    out.reserve(size_t(path.size()));
    const auto *p = reinterpret_cast<const unsigned char *>(path.constData());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out += wchar_t(c);
            ++i;
            continue;
        }
        int length = 0;
        char32_t u = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        // C0 and C1 could only start overlong forms, so they keep length 0 and become U+FFFD, as
        // does any stray continuation byte.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            u = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            u = c & 0x0F;
            if (c == 0xE0)
                low = 0xA0; // ED A0..BF, a surrogate, is allowed: that is WTF-8's one difference
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            u = c & 0x07;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        }
        // Only the second byte has a range that depends on the lead byte, which shuts out overlong
        // forms and, through F4's limit, values past U+10FFFF. A sequence cut short by the end of
        // the path fails here too. On failure only the lead byte is replaced, and decoding goes on
        // at the next byte.
        bool ok = length > 0 && i + length <= n && p[i + 1] >= low && p[i + 1] <= high;
        for (int k = 2; ok && k < length; ++k)
            ok = continuation(p[i + k]);
        if (!ok) {
            out += wchar_t(0xFFFD);
            ++i;
            continue;
        }
        for (int k = 1; k < length; ++k)
            u = (u << 6) | (p[i + k] & 0x3F);
        appendUnit(out, u);
        i += length;
    }
    return out;
}

Path fromWide(const wchar_t *text, size_t size)
{
    Path out;
    out.reserve(qsizetype(size));
    for (size_t i = 0; i < size; ++i) {
        char32_t u = char16_t(text[i]);
        // Only a high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 +
        // (0x3D<<10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < size && char16_t(text[i + 1]) >= 0xDC00
            && char16_t(text[i + 1]) <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (char16_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) { // a lone surrogate too, as its own three bytes
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::wstring systemPath(const Path &path)
{
    std::wstring out;
    // "//?/" and "//./" are left out, so an already prefixed path or a device path never gets a
    // second prefix.
    const bool unc = path.startsWith("//") && !path.startsWith("//?/") && !path.startsWith("//./");
    // A drive-relative "C:foo" does not count as a drive root, so it gets no prefix and stays
    // relative.
    const bool drive = isDriveRoot(path) && (path.size() == 2 || path[2] == '/');
    // A path holding "." or ".." takes the plain form, so Win32 resolves it itself: "C:/a/../b"
    // becomes "C:\a\..\b".
    if (drive && clean(path.mid(3)))
        out = L"\\\\?\\";
    else if (unc && clean(path.mid(2)))
        out = L"\\\\?\\UNC";
    // For a share the first '/' is dropped, so "//srv/sh" joins "\\?\UNC" as "\\?\UNC\srv\sh" once
    // the slashes are turned.
    const std::wstring wide = toWide(unc && !out.empty() ? path.mid(1) : path);
    out += wide;
    for (wchar_t &c : out)
        if (c == L'/')
            c = L'\\';
    if (drive && path.size() == 2)
        out += L'\\'; // "\\?\C:" would be the volume itself, not its root folder
    return out;
}

Path fromSystemPath(const wchar_t *text, size_t size)
{
    std::wstring_view view(text, size);
    std::wstring unc;
    // The UNC form gets one leading backslash back, so "\\?\UNC\srv\sh" becomes "\\srv\sh". The
    // string is built in `unc`, which outlives the view that points into it.
    if (view.substr(0, 8) == L"\\\\?\\UNC\\") {
        unc = L"\\" + std::wstring(view.substr(7));
        view = unc;
    } else if (view.substr(0, 4) == L"\\\\?\\") {
        view.remove_prefix(4);
    }
    Path out = fromWide(view.data(), view.size());
    out.replace('\\', '/');
    return out;
}

} // namespace fs::win
