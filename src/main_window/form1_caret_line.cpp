// The file named on the caret line.
#include "main_window/form1.h"
#include "fs/file_ops.h"
#include "fs/volumes.h"
#include "inherited/guard.h"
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
        ? fs::joinPath(lastBuildFolder_, lastBuild_.names->bytes(found.first()))
        : fs::joinPath(File1.pathBytes(), fs::pathOf(listing::entryNameFor(line, numbered)));
}

void Form1::withCaretEntry(std::function<void(const fs::Path &file)> action)
{
    // A file moving to another file system is neither here nor there yet: the actions wait.
    if (form2_ && form2_->moving()) {
        app::showError(*desktop_, this, QStringLiteral("spostamento in corso"),
                       QStringLiteral("Attendere la fine dello spostamento del file."));
        return;
    }
    if (entryTwins_) {
        app::showError(*desktop_, this, QStringLiteral("nome non univoco"),
                       QStringLiteral("Più file della cartella si mostrano con questo nome: nessuno è stato toccato."));
        return;
    }
    withUsableFile(entryBytes_, std::move(action));
}

void Form1::withUsableFile(const fs::Path &file, std::function<void(const fs::Path &file)> action)
{
    if (actionWait_)
        actionWait_->drop(); // the newer action is the one the user waits for
    const QString cannotUse = QStringLiteral("Impossibile usare questo file!");
    // Never opens it, only learns what it is: a FIFO would block. The file system may not answer.
    background::Answer<std::optional<inherited::DvfError>> answer;
    answer.done = [this, file, action = std::move(action), cannotUse](std::optional<inherited::DvfError> error) {
        fileWaitDialog_->hide();
        if (error)
            app::showError(*desktop_, this, *error, cannotUse);
        else
            inherited::guarded("caret-line action", [&] { action(file); });
    };
    answer.slow = [this, file] { fileWaitDialog_->showForFile(file); };
    answer.expired = [this, cannotUse] {
        fileWaitDialog_->hide();
        app::showError(*desktop_, this, inherited::errorFor(inherited::Cause::NoAnswer), cannotUse);
    };
    auto check = [file]() -> std::optional<inherited::DvfError> {
        try {
            fs::requireOpenableFile(file);
        } catch (const inherited::DvfError &e) {
            return e;
        } catch (...) {
            return inherited::errorFor(inherited::Cause::Unexpected);
        }
        return std::nullopt;
    };
    // Behind a call stuck on the file's volume; the same check already waited for is joined.
    actionWait_ = background::callMayHang<std::optional<inherited::DvfError>>(
        this, std::move(check), std::move(answer), waits_, {{fs::volumeKey(file)}, "check " + file});
}
