// Open the file, show the folder, copy the file, and open the rename dialog.
#include "file_actions/form2.h"
#include "file_actions/module2.h"
#include "main_window/form1.h"
#include "view/rich_text_box.h"

#include <QUrl>

void Form1::AprFil_Click()
{
    PulFile();
    if (caretEntryUsable())
        desktop_->openUrl(app::fileUrl(entryBytes_));
}

void Form1::Adir_Click()
{
    desktop_->openUrl(app::fileUrl(File1.pathBytes()));
}

void Form1::CoFi_Click()
{
    PulFile();
    if (caretEntryUsable())
        Module2::CopyFilesToClipboard({entryBytes_});
}

void Form1::rinomina_Click()
{
    PulFile();
    if (!caretEntryUsable())
        return;
    Form2 *dlg = form2();
    dlg->show();
    SavedSelStart = RichTextBox1->selStart();
    dlg->SourcePath = entryBytes_;
    dlg->Text1->Tag = EntryPath;
    dlg->Text1->setText(EntryPath);
    dlg->setWindowTitle(QStringLiteral("Rinomina file"));
}
