// The shown text of a name of any bytes, and the rename target from the source's bytes, the text
// the rename box showed and what the user left in it.
//
// Input: the edit's place and the number of characters it removes (one byte each, taken modulo
// the shown text's length), one byte of flags (bit 0: the inserted text is UTF-16, lone
// surrogates included, else UTF-8), then the source's bytes, a NUL byte, and the text inserted.
#include "fuzz_support.h"
#include "file_actions/form2.h"
#include "text/shown_name.h"

#include <QFile>

namespace {

// What a name may never show: a character that breaks the line or reorders the text around it.
bool forbidden(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void checkShown(const QByteArray &raw, const QString &shown)
{
    FUZZ_CHECK(shown.size() <= raw.size());
    FUZZ_CHECK(shown.isEmpty() == raw.isEmpty());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        FUZZ_CHECK(!forbidden(c.unicode()));
        // Surrogates come in pairs only.
        if (c.isHighSurrogate())
            FUZZ_CHECK(i + 1 < shown.size() && shown.at(++i).isLowSurrogate());
        else
            FUZZ_CHECK(!c.isLowSurrogate());
    }
    // Valid UTF-8 without such characters is shown as it reads; printable ASCII byte for byte.
    const QString decoded = QString::fromUtf8(raw);
    if (decoded.toUtf8() == raw
        && std::none_of(decoded.begin(), decoded.end(), [](QChar c) { return forbidden(c.unicode()); }))
        FUZZ_CHECK_EQ(shown, decoded);
    FUZZ_CHECK(text::isPlainAscii(raw)
               == std::all_of(raw.begin(), raw.end(), [](char b) { return b >= 0x20 && b <= 0x7E; }));
    // A shown text shows as itself.
    FUZZ_CHECK_EQ(text::shownName(shown.toUtf8()), shown);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz::startQt((*argv)[0], false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t Head = 3;
    if (size < Head)
        return 0;
    const QByteArray rest = QByteArray(reinterpret_cast<const char *>(data + Head), qsizetype(size - Head));
    const qsizetype cut = rest.indexOf('\0');
    const QByteArray source = cut < 0 ? rest : rest.left(cut);
    const QByteArray insertBytes = cut < 0 ? QByteArray() : rest.mid(cut + 1);
    const QString insert = data[2] & 1
        ? fuzz::utf16(reinterpret_cast<const uint8_t *>(insertBytes.constData()), size_t(insertBytes.size()))
        : QString::fromUtf8(insertBytes);

    const QString shown = text::shownName(source);
    checkShown(source, shown);
    checkShown(insertBytes, text::shownName(insertBytes));

    // Typing nothing new gives back the source's own bytes.
    FUZZ_CHECK_EQ(renameTargetBytes(source, shown, shown), source);

    // An edit: some characters removed at one place, the inserted text put there.
    const qsizetype at = data[0] % (shown.size() + 1);
    const qsizetype removed = qMin<qsizetype>(data[1], shown.size() - at);
    const QString typed = shown.left(at) + insert + shown.mid(at + removed);
    const QByteArray target = renameTargetBytes(source, shown, typed);
    // Text typed after the whole name is added to its bytes, in the form any typed path takes.
    if (at == shown.size())
        FUZZ_CHECK_EQ(target, source + QFile::encodeName(insert));
    // A text that shows as itself is what the renamed file shows. Kept U+FFFD are left out: they
    // keep the source's bytes, and invalid bytes that meet may read as one character.
    if (!typed.contains(QChar::ReplacementCharacter) && text::shownName(typed.toUtf8()) == typed)
        FUZZ_CHECK_EQ(text::shownName(target), typed);
    // A box that did not show this source gives the typed text as it is.
    FUZZ_CHECK_EQ(renameTargetBytes(source, shown + u'x', typed), QFile::encodeName(typed));
    return 0;
}
