// The lines of a folder tree's listing read back: each line the caret may stand on finds the
// file it was built from, and that file's bytes make its path below the listed folder.
//
// Input: one byte of options (bit 0 hide extensions, 1 numbering, 2 groups of ten, 3 folded
// extension case, 4 filter on, 5 the listed folder is "/", 6 an empty part between folders),
// then the filter and the files' paths, each ended by a NUL byte. A path is bytes split at "/"
// into folders and the file's own name, as a walk of the tree finds them: empty parts, "." and
// ".." are left out, and a name may be any other bytes.
#include "fuzz_support.h"
#include "fs/folder_read.h"
#include "fs/name_order.h"
#include "fs/paths.h"
#include "listing/entry_path.h"
#include "listing/listing_core.h"
#include "text/shown_name.h"

#include <QHash>
#include <QSet>

namespace {

// A path's shown text as a walk makes it: each part shown, then the system's separator.
QString shownOfParts(const QList<QByteArray> &parts)
{
    QStringList shown;
    for (const QByteArray &part : parts)
        shown.append(text::shownName(part));
    return shown.join(QChar(fs::ShownSeparator));
}

// The tree's entries: each folder's names in listed order, the folders in the order first met.
struct Tree {
    std::shared_ptr<const fs::FolderEntries> entries;
    QSet<QByteArray> paths; // every file's relative path, with "/"
    QHash<QByteArray, QString> shown; // and the text it should be shown as
};

Tree treeOf(const QList<QByteArray> &input, bool emptyParts)
{
    Tree tree;
    QList<QByteArray> folderOrder; // relative, ending in "/"; the top is empty
    QHash<QByteArray, QList<QByteArray>> folderParts;
    QHash<QByteArray, fs::RawNames> names;
    for (const QByteArray &path : input) {
        QList<QByteArray> parts;
        for (const QByteArray &part : path.split('/'))
            if (!part.isEmpty() && part != "." && part != "..")
                parts.append(part);
        if (parts.isEmpty())
            continue;
        const QByteArray name = parts.takeLast();
        QByteArray folder;
        for (const QByteArray &part : std::as_const(parts))
            folder += part + '/';
        const QByteArray relative = folder + name;
        if (tree.paths.contains(relative))
            continue; // one file of a name in a folder
        tree.paths.insert(relative);
        tree.shown.insert(relative, shownOfParts(parts + QList<QByteArray>{name}));
        if (!names.contains(folder)) {
            folderOrder.append(folder);
            folderParts.insert(folder, parts);
        }
        names[folder].append(name);
    }

    QByteArray folderBytes;
    QString folderShown;
    std::vector<quint32> folderByteEnds{0}, folderShownEnds{0};
    std::vector<fs::FolderEntries::Part> parts;
    for (const QByteArray &folder : std::as_const(folderOrder)) {
        quint32 index = 0;
        if (!folder.isEmpty()) {
            folderBytes += folder;
            folderShown += shownOfParts(folderParts.value(folder)) + QChar(fs::ShownSeparator);
            folderByteEnds.push_back(quint32(folderBytes.size()));
            folderShownEnds.push_back(quint32(folderShown.size()));
            index = quint32(folderByteEnds.size() - 1);
        }
        parts.emplace_back(std::make_shared<const fs::FolderEntries>(fs::inListedOrder(names.value(folder))), index);
        if (emptyParts)
            parts.emplace_back(std::make_shared<const fs::FolderEntries>(), index);
    }
    auto folders = std::make_shared<const fs::FolderEntries>(std::move(folderBytes), std::move(folderByteEnds),
                                                             std::move(folderShown), std::move(folderShownEnds));
    tree.entries = std::make_shared<const fs::FolderEntries>(std::move(parts), std::move(folders));
    return tree;
}

// Whether the build shows entry i: the filter looks at the file's own name, in small letters
// when extension case is folded.
bool passes(const QString &shown, const listing::Input &in)
{
    if (in.filter.isEmpty())
        return true;
    const QString key = in.options.foldExtensionCase ? shown.toLower() : shown;
    return key.mid(key.lastIndexOf(QChar(fs::ShownSeparator)) + 1).contains(in.filter);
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
    const uint8_t flags = data[0];
    const QList<QByteArray> parts = fuzz::split(data + 1, size - 1, '\0');
    const Tree tree = treeOf(parts.mid(1), flags & 64);
    const fs::FolderEntries &names = *tree.entries;

    listing::Input in;
    in.names = tree.entries;
    in.options.hideExtensions = flags & 1;
    in.options.numbering = flags & 2;
    in.options.groupsOfTen = flags & 4;
    in.options.foldExtensionCase = flags & 8;
    if (flags & 16)
        in.filter = QString::fromUtf8(parts.value(0));
    const fs::Path root = flags & 32 ? fs::Path("/") : fs::Path("/srv/elenco");
    const QString rootShown = fs::shownPath(root);

    // The entries: every file once, each by its relative path, shown as its parts are.
    FUZZ_CHECK(names.isTree());
    FUZZ_CHECK_EQ(qint64(names.size()), qint64(tree.paths.size()));
    QSet<QByteArray> seen;
    QString scratch;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray bytes = names.bytes(i);
        FUZZ_CHECK(tree.paths.contains(bytes));
        FUZZ_CHECK(!seen.contains(bytes));
        seen.insert(bytes);
        FUZZ_CHECK_EQ(names.nameBytes(i).toByteArray(), bytes.mid(bytes.lastIndexOf('/') + 1));
        const QString shown = names.shown(i);
        FUZZ_CHECK_EQ(shown, tree.shown.value(bytes));
        FUZZ_CHECK_EQ(names.shown(i, scratch).toString(), shown);
        FUZZ_CHECK_EQ(qint64(names.shownSize(i)), qint64(shown.size()));
        // The file is reached below the listed folder by its bytes, as the caret line reaches it.
        const fs::Path full = fs::joinPath(root, bytes);
        FUZZ_CHECK_EQ(full, root.endsWith('/') ? root + bytes : root + '/' + bytes);
    }

    const listing::Result r = listing::build(in);
    // The extension rows come from the files' own names: none holds a separator.
    for (const QString &row : std::as_const(r.extensionRows))
        FUZZ_CHECK(!row.contains(QChar(fs::ShownSeparator)));
    QStringList lines = r.text.split(QStringLiteral("\r\n"));
    FUZZ_CHECK(lines.takeLast().isEmpty());

    qsizetype at = 0; // the next line
    qint64 shownCount = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString shown = names.shown(i);
        if (!passes(shown, in))
            continue;
        FUZZ_CHECK(at < lines.size());
        const QString line = lines.at(at++);
        ++shownCount;
        if (in.options.numbering)
            FUZZ_CHECK(line.startsWith(QString::number(shownCount) + QStringLiteral(" - ")));

        // What the caret line reads back finds this entry; with the extensions shown, exactly
        // the entries shown as the same path.
        const QString lineName = listing::entryNameFor(line, in.options.numbering);
        const QList<qsizetype> found = listing::entriesShownAs(in, lineName);
        FUZZ_CHECK(found.contains(i));
        if (!in.options.hideExtensions) {
            FUZZ_CHECK_EQ(lineName, shown);
            QList<qsizetype> twins;
            for (qsizetype j = 0; j < names.size(); ++j)
                if (names.shown(j) == shown && passes(shown, in))
                    twins.append(j);
            FUZZ_CHECK(found == twins);
            // The caret line's path is the file's path as shown.
            FUZZ_CHECK_EQ(listing::entryPathFor(rootShown, line, in.options.numbering),
                          fs::shownPath(fs::joinPath(root, names.bytes(i))));
        } else {
            // Only an extension of the own name is cut; the folders stay whole.
            for (const qsizetype j : found) {
                const QString other = names.shown(j);
                FUZZ_CHECK(other.startsWith(lineName));
                const QString cut = other.mid(lineName.size());
                FUZZ_CHECK(cut.isEmpty() || (cut.startsWith(u'.') && cut.lastIndexOf(u'.') == 0));
                FUZZ_CHECK(!cut.contains(QChar(fs::ShownSeparator)));
            }
        }
        if (in.options.groupsOfTen && shownCount >= 10 && shownCount % 10 == 0) {
            FUZZ_CHECK(at < lines.size());
            FUZZ_CHECK(lines.at(at++).isEmpty());
        }
    }
    FUZZ_CHECK_EQ(qint64(at), qint64(lines.size()));
    FUZZ_CHECK_EQ(qint64(r.shown), shownCount);
    return 0;
}
