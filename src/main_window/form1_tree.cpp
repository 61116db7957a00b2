// The "Elenco" menu: listings of a whole tree, a folder by its typed path, a folder dropped on
// the window.
#include "fs/tree_walk.h"
#include "inherited/guard.h"
#include "main_window/form1.h"
#include "view/rich_text_box.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputDialog>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

bool Form1::includesSubfolders() const
{
    return Sottocartelle->isChecked();
}

void Form1::Sottocartelle_Click()
{
    // As an option's change: the next read follows it, and the signal says the listing is not
    // built that way yet.
    loader_->setTrees(includesSubfolders());
    Timer2->start();
    KeepExtList = false;
}

void Form1::VaiCartella_Click()
{
    if (goToBox_) {
        goToBox_->raise();
        goToBox_->activateWindow();
        return;
    }
    auto *box = new QInputDialog(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("VaiCartellaBox"));
    box->setWindowTitle(QStringLiteral("Vai alla cartella"));
    box->setLabelText(QStringLiteral("Percorso della cartella da elencare:"));
    box->setOkButtonText(QStringLiteral("OK"));
    box->setCancelButtonText(QStringLiteral("Annulla"));
    // The listed folder, all selected: typing or pasting replaces it, a name added goes inside.
    box->setTextValue(File1.path());
    box->resize(qMax(box->sizeHint().width(), 520), box->sizeHint().height());
    connect(box, &QInputDialog::textValueSelected, this, [this](const QString &typed) {
        inherited::guarded("VaiCartella", [&] {
            const fs::Path folder = app::typedFolder(typed);
            if (!folder.isEmpty())
                openFolder(folder);
        });
    });
    goToBox_ = box;
    box->setModal(false); // the window stays usable while a path is being typed
    box->show();
}

bool Form1::dropFolder(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile())
        return false;
    // Read as a folder opened in the folder list: one that is not a folder says so.
    openFolder(app::filePathBytes(data->urls().first()));
    return true;
}

void Form1::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls() && !e->mimeData()->urls().isEmpty() && e->mimeData()->urls().first().isLocalFile())
        e->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent *e)
{
    inherited::guarded("drop", [&] {
        if (dropFolder(e->mimeData()))
            e->acceptProposedAction();
    });
}

void Form1::showWalkProgress()
{
    if (const fs::WalkControl *walk = loader_->walk())
        captions_->setNow(AppCaption + QStringLiteral(" | Cartelle lette: ") + QString::number(walk->folders.load())
                          + QStringLiteral(" - File: ") + QString::number(walk->files.load()));
}

void Form1::reportSkipped(const fs::FolderContents &contents)
{
    if (!contents.skipped || contents.skipped->empty())
        return;
    const QString message = fs::skippedMessage(*contents.skipped);
    if (reportSkipped_) {
        reportSkipped_(message);
        return;
    }
    // Once the listing shows, and the window with it: the start's own walk may answer before.
    QTimer::singleShot(0, this, [this, message] {
        inherited::guarded("skipped folders",
                           [&] { app::showError(*desktop_, this, QStringLiteral("cartelle non lette"), message); });
    });
}
