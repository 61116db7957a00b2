// The file named on the caret line.
#include "main_window/form1.h"
#include "view/entry_path.h"
#include "view/module1.h"
#include "view/rich_text_box.h"

void Form1::PulFile()
{
    const auto info = Module1::GetLineInfo(*RichTextBox1, 8);
    EntryPath = view::entryPathFor(File1.path(), std::get<QString>(info), Check2[1]->value() == 1);
}
