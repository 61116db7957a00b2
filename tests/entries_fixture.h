#pragma once
// Listing entries made by hand, for the tests of what is built from them: one folder's names, or
// a tree's relative paths kept as a walk keeps them.
#include "fs/folder_read.h"
#include "text/shown_name.h"

#include <QMap>
#include <QStringList>
#include <memory>

namespace testing {

// A folder's entries holding these names, in this order (a read would sort them).
inline std::shared_ptr<const fs::FolderEntries> entriesOf(const QStringList &names)
{
    QByteArray bytes;
    std::vector<quint32> byteEnds;
    QString shown;
    std::vector<quint32> shownEnds;
    for (const QString &n : names) {
        bytes.append(n.toUtf8());
        byteEnds.push_back(quint32(bytes.size()));
        shown.append(text::shownName(n.toUtf8()));
        shownEnds.push_back(quint32(shown.size()));
    }
    return std::make_shared<const fs::FolderEntries>(std::move(bytes), std::move(byteEnds), std::move(shown),
                                                     std::move(shownEnds));
}

// A path with "/" as a tree's listing shows it: with the system's separator.
inline QString treeShown(QString path)
{
    return path.replace(u'/', QChar(fs::ShownSeparator));
}

// A tree's entries holding these relative paths, in this order, each folder's path kept once as a
// walk keeps it, and the names of a run of paths in one folder as one part; a plain ASCII name
// keeps no text of its own.
inline std::shared_ptr<const fs::FolderEntries> treeOf(const QStringList &paths)
{
    QByteArray folderBytes;
    QString folderShown;
    std::vector<quint32> folderByteEnds{0}, folderShownEnds{0};
    QMap<QString, quint32> folderIndex{{QString(), 0}};
    std::vector<fs::FolderEntries::Part> parts;
    for (qsizetype i = 0; i < paths.size();) {
        const QString folder = paths[i].left(paths[i].lastIndexOf(u'/') + 1);
        if (!folderIndex.contains(folder)) {
            folderIndex.insert(folder, quint32(folderByteEnds.size()));
            folderBytes += folder.toUtf8();
            folderShown += treeShown(folder);
            folderByteEnds.push_back(quint32(folderBytes.size()));
            folderShownEnds.push_back(quint32(folderShown.size()));
        }
        QByteArray bytes;
        QString shown;
        std::vector<quint32> byteEnds, shownEnds;
        for (; i < paths.size() && paths[i].left(paths[i].lastIndexOf(u'/') + 1) == folder; ++i) {
            const QByteArray name = paths[i].mid(folder.size()).toUtf8();
            bytes += name;
            byteEnds.push_back(quint32(bytes.size()));
            if (!text::isPlainAscii(name))
                shown += text::shownName(name);
            shownEnds.push_back(quint32(shown.size()));
        }
        parts.emplace_back(std::make_shared<const fs::FolderEntries>(std::move(bytes), std::move(byteEnds),
                                                                     std::move(shown), std::move(shownEnds)),
                           folderIndex.value(folder));
    }
    auto folders = std::make_shared<const fs::FolderEntries>(std::move(folderBytes), std::move(folderByteEnds),
                                                             std::move(folderShown), std::move(folderShownEnds));
    return std::make_shared<const fs::FolderEntries>(std::move(parts), std::move(folders));
}

} // namespace testing
