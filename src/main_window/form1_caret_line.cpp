// The file named on the caret line.
#include "main_window/form1.h"
#include "fs/file_ops.h"
#include "fs/paths.h"
#include "listing/entry_path.h"
#include "view/module1.h"
#include "view/rich_text_box.h"

#include <QFile>

void Form1::PulFile()
{
    const QString line = std::get<QString>(Module1::GetLineInfo(*RichTextBox1, 8));
    const bool numbered = Check2[1]->value() == 1;
    EntryPath = listing::entryPathFor(File1.path(), line, numbered);
    // A listed file is reached by its own bytes, never by its shown text; a line the user
    // typed or changed names no listed file and works by its text.
    // The names are the build's own, so a line reaches the file it was built from.
    const QList<qsizetype> found = listing::entriesShownAs(lastBuild_, listing::entryNameFor(line, numbered));
    entryTwins_ = found.size() > 1;
    entryBytes_ = found.size() == 1
        ? fs::joinPath(lastBuildFolder_, lastBuild_.names->bytes(found.first()).toByteArray())
        : fs::joinPath(File1.pathBytes(), QFile::encodeName(listing::entryNameFor(line, numbered)));
}

bool Form1::caretEntryUsable()
{
    // A file moving to another file system is neither here nor there yet: the actions wait.
    if (form2_ && form2_->moving()) {
        app::showError(*desktop_, this, QStringLiteral("spostamento in corso"),
                       QStringLiteral("Attendere la fine dello spostamento del file."));
        return false;
    }
    if (entryTwins_) {
        app::showError(*desktop_, this, QStringLiteral("nome non univoco"),
                       QStringLiteral("Più file della cartella si mostrano con questo nome: nessuno è stato toccato."));
        return false;
    }
    try {
        fs::requireOpenableFile(entryBytes_); // never opens it: a FIFO would block
    } catch (const inherited::DvfError &e) {
        app::showError(*desktop_, this, e, QStringLiteral("Impossibile usare questo file!"));
        return false;
    }
    return true;
}
