#include "text/shown_name.h"

namespace text {

namespace {

constexpr char16_t Replacement = 0xFFFD;

// Characters that a text view takes as a line or paragraph end, or that change the direction
// of the text after them. The control ranges are tested before this is asked.
bool breaksOrReorders(char32_t c)
{
    return c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

void appendShown(QString &out, char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || breaksOrReorders(c)) {
        out.append(QChar(Replacement));
    } else if (c >= 0x10000) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

} // namespace

bool isPlainAscii(QByteArrayView raw)
{
    for (const char ch : raw) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b > 0x7E)
            return false;
    }
    return true;
}

QString shownName(QByteArrayView raw)
{
    if (isPlainAscii(raw))
        return QString::fromLatin1(raw.data(), raw.size());

    QString out;
    out.reserve(raw.size());
    const auto *p = reinterpret_cast<const unsigned char *>(raw.data());
    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            appendShown(out, b);
            ++i;
            continue;
        }
        // A well-formed sequence (Unicode table 3-7), or else its longest valid start,
        // which shows as one U+FFFD; a byte that cannot start anything is one U+FFFD too.
        int need;
        char32_t c;
        unsigned char lo = 0x80, hi = 0xBF; // the range allowed for the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            c = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0; // overlong below
            else if (b == 0xED)
                hi = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            c = b & 0x07;
            if (b == 0xF0)
                lo = 0x90; // overlong below
            else if (b == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            out.append(QChar(Replacement));
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            const unsigned char lowest = k == 0 ? lo : 0x80;
            const unsigned char highest = k == 0 ? hi : 0xBF;
            if (j >= n || p[j] < lowest || p[j] > highest) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[j] & 0x3F);
        }
        if (ok)
            appendShown(out, c);
        else
            out.append(QChar(Replacement));
        i = j;
    }
    return out;
}

} // namespace text
