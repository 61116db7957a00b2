#include "listing/entry_path.h"
#include <QDir>

namespace listing {

QString entryNameFor(const QString &line, bool numbered)
{
    if (!numbered)
        return line;
    const qsizetype at = line.indexOf(QStringLiteral("- "));
    // Not found counts as position 0: the name part starts at the line's second character.
    return at >= 0 ? line.mid(at + 2) : line.mid(1);
}

QString entryPathFor(const QString &folder, const QString &line, bool numbered)
{
    // The folder as shown, so the system's own separator (c:\docs\a.txt on Windows).
    const QChar separator = QDir::separator();
    const QString name = entryNameFor(line, numbered);
    return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

} // namespace listing
