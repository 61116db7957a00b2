#include "view/entry_path.h"
#include "main_window/form1.h"
#include "view/module1.h"
#include "view/rich_text_box.h"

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

void Form1::PulFile()
{
    const auto info = Module1::GetLineInfo(*RichTextBox1, 8);
    EntryPath = view::entryPathFor(File1.path(), std::get<QString>(info), Check2[1]->value() == 1);
}
