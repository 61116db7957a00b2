#include "view/entry_path.h"

namespace view {

QString entryPathFor(const QString &folder, const QString &line, bool numbered)
{
    QString name = line;
    if (numbered) {
        const qsizetype at = line.indexOf(QStringLiteral("- "));
        // Not found counts as position 0: the name part starts at the line's second character.
        name = at >= 0 ? line.mid(at + 2) : line.mid(1);
    }
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace view
