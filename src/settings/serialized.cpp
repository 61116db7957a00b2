#include "settings/serialized.h"

#include <QString>
#include <QStringDecoder>
#include <cctype>

namespace settings {

bool isSerializedForm(QStringView text)
{
    if (text.size() < 3 || text[0] != u'@')
        return false;
    qsizetype i = 1;
    while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z')))
        ++i;
    // "@String(" is the one form that is text: Qt writes a text holding a null so, and reads it back
    // as that text.
    return i > 1 && i < text.size() && text[i] == u'(' && text.sliced(1, i - 1) != u"String";
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// One logical line of the file from `pos` on, as QSettings splits its INI files: quotes hold
// line ends, "=", ";" and "\" with the next byte; a ";" opening a line makes it a comment; a ";"
// inside a line ends it. Gives false at the end of the file.
struct Line {
    qsizetype start = 0, size = 0, equals = -1;
};

bool nextLine(QByteArrayView data, qsizetype &pos, Line &line)
{
    const qsizetype n = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.start = pos;
    while (line.start < n && isSpace(data[line.start]))
        ++line.start;
    qsizetype i = line.start;
    while (i < n) {
        char c = data[i];
        while (!isSpecial(c)) {
            if (++i == n)
                goto done;
            c = data[i];
        }
        ++i;
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        } else if (c == '\\') {
            if (i < n) {
                const char escaped = data[i++];
                if (i < n) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == line.start + 1) {
                while (i < n && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < n && isSpace(data[i]))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    line.size = i - line.start;
    return line.size > 0;
}

// True when any item of the value text `value` (after "="), unescaped as QSettings unescapes it,
// is a serialized form. An item begins after the leading blanks, or after a "," outside quotes;
// quotes themselves, and escapes that stand for nothing, give no character. Only the first few
// characters of each item are needed, but the decoding runs to the item's end so that the UTF-8
// decoder's state matches QSettings' own.
bool valueHoldsForm(QByteArrayView value)
{
    const qsizetype n = value.size();
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    QString item;
    bool inQuotes = false;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && (value[i] == ' ' || value[i] == '\t'))
            ++i;
    };
    auto escapedNumber = [&](int base, char16_t first) {
        char16_t v = first;
        while (i < n) {
            const char c = value[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digit >= base)
                break;
            v = char16_t(v * base + digit);
            ++i;
        }
        item += QChar(v);
    };
    static constexpr char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                          {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    skipBlanks();
    while (i < n) {
        const char c = value[i];
        if (c == '\\') {
            if (++i >= n)
                break;
            const char e = value[i++];
            bool known = false;
            for (const auto &pair : escapes) {
                if (e == pair[0]) {
                    item += QLatin1Char(pair[1]);
                    known = true;
                    break;
                }
            }
            if (known)
                continue;
            if (e == 'x') {
                if (i < n && std::isxdigit(static_cast<unsigned char>(value[i])))
                    escapedNumber(16, 0);
            } else if (e >= '0' && e <= '7') {
                escapedNumber(8, char16_t(e - '0'));
            } else if ((e == '\n' || e == '\r') && i < n && (value[i] == '\n' || value[i] == '\r') && value[i] != e) {
                ++i;
            }
        } else if (c == '"') {
            ++i;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            if (isSerializedForm(item))
                return true;
            item.clear();
            ++i;
            skipBlanks();
        } else {
            qsizetype j = i + 1;
            while (j < n && value[j] != '\\' && value[j] != '"' && value[j] != ',')
                ++j;
            item += fromUtf8(value.sliced(i, j - i));
            i = j;
        }
    }
    return isSerializedForm(item);
}

} // namespace

bool holdsSerializedValue(QByteArrayView file)
{
    qsizetype pos = 0;
    Line line;
    while (nextLine(file, pos, line)) {
        if (file[line.start] == '[' || line.equals < 0)
            continue;
        const qsizetype valueStart = line.equals + 1;
        if (valueHoldsForm(file.sliced(valueStart, line.start + line.size - valueStart)))
            return true;
    }
    return false;
}

} // namespace settings
