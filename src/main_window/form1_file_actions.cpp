// Open the file, show the folder, copy the file, and open the rename dialog.
#include "file_actions/form2.h"
#include "file_actions/module2.h"
#include "main_window/form1.h"
#include "view/rich_text_box.h"

#include <QUrl>

void Form1::AprFil_Click()
{
    PulFile();
    withCaretEntry(
        [this](const fs::Path &file) { launch(app::fileUrl(file), QStringLiteral("Impossibile aprire il file!")); });
}

void Form1::Adir_Click()
{
    launch(app::fileUrl(File1.pathBytes()), QStringLiteral("Impossibile aprire la cartella nel gestore dei file!"));
}

void Form1::CoFi_Click()
{
    PulFile();
    withCaretEntry([](const fs::Path &file) { Module2::CopyFilesToClipboard({file}); });
}

void Form1::rinomina_Click()
{
    PulFile();
    // What the caret line named when the user asked, whatever the caret does while the file is
    // checked.
    const QString shown = EntryPath;
    const qint32 caret = RichTextBox1->selStart();
    withCaretEntry([this, shown, caret](const fs::Path &file) {
        Form2 *dlg = form2();
        dlg->show();
        SavedSelStart = caret;
        dlg->SourcePath = file;
        dlg->Text1->Tag = shown;
        dlg->Text1->setText(shown);
        dlg->setWindowTitle(QStringLiteral("Rinomina file"));
    });
}
