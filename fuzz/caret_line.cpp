// The caret line's name rule: the name part of any line the view may hold, numbered or not, and
// the path of the file it names.
//
// Input: one byte (bit 0: numbering on), then the folder, the line and a start text, each ended
// by a NUL byte. The folder, the line and the start text are read as UTF-8; the folder is also
// taken as bytes, as the window joins the bytes of a listed name to it.
#include "fuzz_support.h"
#include "fs/paths.h"
#include "listing/entry_path.h"
#include "listing/listing_core.h"

namespace {

// The path is the folder, one "/" unless the folder already ends in one, then the name.
template <typename S>
void checkJoined(const S &path, const S &folder, const S &name)
{
    const qsizetype between = path.size() - folder.size() - name.size();
    FUZZ_CHECK(path.startsWith(folder));
    FUZZ_CHECK(path.endsWith(name));
    FUZZ_CHECK(between == (folder.endsWith('/') ? 0 : 1));
    if (between == 1)
        FUZZ_CHECK(path.at(folder.size()) == '/');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz::startQt((*argv)[0], false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool numbered = data[0] & 1;
    const QList<QByteArray> parts = fuzz::split(data + 1, size - 1, '\0');
    const QByteArray folderBytes = parts.value(0);
    const QString folder = QString::fromUtf8(folderBytes);
    const QString line = QString::fromUtf8(parts.value(1));

    // The name part is the line's end: all of it, or what follows the first "- " on a numbered
    // line; a numbered line without one loses its first character.
    const QString name = listing::entryNameFor(line, numbered);
    FUZZ_CHECK(line.endsWith(name));
    const QString before = line.left(line.size() - name.size());
    if (!numbered) {
        FUZZ_CHECK_EQ(name, line);
    } else if (line.contains(QStringLiteral("- "))) {
        FUZZ_CHECK(before.endsWith(QStringLiteral("- ")));
        FUZZ_CHECK_EQ(before.indexOf(QStringLiteral("- ")), before.size() - 2);
    } else {
        FUZZ_CHECK_EQ(before.size(), qMin<qsizetype>(line.size(), 1));
    }

    const QString path = listing::entryPathFor(folder, line, numbered);
    checkJoined(path, folder, name);
    checkJoined(fs::joinPath(folderBytes, name.toUtf8()), folderBytes, name.toUtf8());

    // A line the build numbered gives back the name after its number, whatever the start text
    // and whatever the name holds.
    if (const auto start = listing::RunningNumber::parse(QString::fromUtf8(parts.value(2)))) {
        FUZZ_CHECK_EQ(listing::entryNameFor(start->text() + QStringLiteral(" - ") + line, true), line);
        listing::RunningNumber next = *start;
        next.increment();
        FUZZ_CHECK_EQ(listing::entryNameFor(next.text() + QStringLiteral(" - ") + line, true), line);
    }
    return 0;
}
