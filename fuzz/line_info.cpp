// The caret line's information from the listing view, over any text the view may hold and any
// caret and selection. The view is made once, in a window of its own, offscreen.
//
// Input: one byte of flags (bit 0: the text is UTF-16, lone surrogates included, else UTF-8;
// bit 1: a selection from the anchor, else a caret alone), the anchor and the caret (two bytes
// each, lowest first, taken modulo the text's length and a little beyond both ends), the code
// asked for (four bytes), then the text.
#include "fuzz_support.h"
#include "view/module1.h"
#include "view/rich_text_box.h"

#include <QWidget>

namespace {

QWidget *window = nullptr;
view::RichTextBox *box = nullptr;

qint32 number(const Module1::LineInfo &info)
{
    FUZZ_CHECK(std::holds_alternative<qint32>(info));
    return std::get<qint32>(info);
}

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz::startQt((*argv)[0], true);
    window = new QWidget;
    window->resize(400, 300);
    box = new view::RichTextBox(window);
    box->setGeometry(0, 0, 400, 300);
    window->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t Head = 9;
    if (size < Head)
        return 0;
    const uint8_t flags = data[0];
    const int anchorRaw = data[1] | data[2] << 8;
    const int caretRaw = data[3] | data[4] << 8;
    const qint32 code =
        qint32(quint32(data[5]) | quint32(data[6]) << 8 | quint32(data[7]) << 16 | quint32(data[8]) << 24);
    const QString given = flags & 1
        ? fuzz::utf16(data + Head, size - Head)
        : QString::fromUtf8(reinterpret_cast<const char *>(data + Head), qsizetype(size - Head));
    box->setText(given);
    const QString text = box->text();
    const qint32 size16 = qint32(text.size());
    FUZZ_CHECK_EQ(qint64(box->charCount()), qint64(size16));
    const auto place = [&](int raw) { return raw % (size16 + 5) - 2; };
    if (flags & 2)
        box->selectRange(place(anchorRaw), place(caretRaw));
    else
        box->setSelStart(place(caretRaw));

    // The lines as the text has them: CR LF, a lone CR and a lone LF each end one.
    QList<qint32> starts{0};
    for (qint32 i = 0; i < size16; ++i) {
        if (!isBreak(text.at(i)))
            continue;
        if (text.at(i) == u'\r' && i + 1 < size16 && text.at(i + 1) == u'\n')
            ++i;
        starts.append(i + 1);
    }

    const qint32 lastVisible = number(Module1::GetLineInfo(*box, 1));
    const qint32 firstVisible = number(Module1::GetLineInfo(*box, 2));
    const qint32 line = number(Module1::GetLineInfo(*box, 3));
    const qint32 caret = number(Module1::GetLineInfo(*box, 4));
    const qint32 lineStart = number(Module1::GetLineInfo(*box, 5));
    const qint32 lineLength = number(Module1::GetLineInfo(*box, 6));
    const qint32 lineCount = number(Module1::GetLineInfo(*box, 7));
    const Module1::LineInfo lineInfo = Module1::GetLineInfo(*box, 8);
    FUZZ_CHECK(std::holds_alternative<QString>(lineInfo));
    const QString lineText = std::get<QString>(lineInfo);

    // The caret stands in the text, never inside a surrogate pair.
    FUZZ_CHECK(caret >= 0 && caret <= size16);
    FUZZ_CHECK(caret == 0 || caret == size16 || !text.at(caret - 1).isHighSurrogate()
               || !text.at(caret).isLowSurrogate());
    // Its line is the one the text's own line breaks give.
    FUZZ_CHECK_EQ(qint64(lineCount), qint64(starts.size()));
    qint32 expectedLine = 0;
    while (expectedLine + 1 < starts.size() && starts.at(expectedLine + 1) <= caret)
        ++expectedLine;
    FUZZ_CHECK_EQ(qint64(line), qint64(expectedLine));
    FUZZ_CHECK_EQ(qint64(lineStart), qint64(starts.at(line)));
    qint32 end = lineStart;
    while (end < size16 && !isBreak(text.at(end)))
        ++end;
    FUZZ_CHECK_EQ(qint64(lineLength), qint64(end - lineStart));
    FUZZ_CHECK_EQ(lineText, text.mid(lineStart, lineLength));
    // The rows in view lie within the text's lines.
    FUZZ_CHECK(firstVisible >= 0 && firstVisible < lineCount);
    FUZZ_CHECK(lastVisible >= -1 && lastVisible < lineCount);

    // Any other code gives the fixed text.
    if (code < 1 || code > 8)
        FUZZ_CHECK_EQ(std::get<QString>(Module1::GetLineInfo(*box, code)),
                      QStringLiteral("This should not happen!! Try Again!!"));
    return 0;
}
