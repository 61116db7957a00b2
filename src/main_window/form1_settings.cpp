// The stored configuration: written at shut-down, brought back on demand.
#include "main_window/form1.h"
#include "inherited/guard.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "settings/store.h"
#include "view/rich_text_box.h"

#include <QFile>

void Form1::Form_Unload()
{
    inherited::guarded("Form_Unload", [&] {
        settings::setAsideIfFaulty();
        QSettings store = settings::openStore();
        store.beginGroup(settings::GroupKey);
        for (auto *box : Check2)
            store.setValue(box->text(), QString::number(box->value()));
        store.setValue(settings::SubfoldersKey, QString::number(int(includesSubfolders())));
        store.setValue(settings::DriveKey, Drive1->drive());
        settings::writePath(store, File1.pathBytes());
        store.endGroup();
        store.sync();
    });
    // The temporary file is private data: it goes also when the settings could not be written.
    if (QFile::exists(TempFilePath))
        QFile::remove(TempFilePath);
    if (form2_)
        form2_->close();
}

void Form1::CUC_Click()
{
    if (const auto fault = settings::storeFault()) {
        // Nothing is applied from a file that cannot be read whole.
        app::showError(*desktop_, this, *fault, QStringLiteral("Impossibile caricare l'ultima configurazione!"));
        return;
    }
    // A stored value the window cannot take ends the load there, as an error would.
    inherited::guarded("CUC_Click", [&] {
        QSettings store = settings::openStore();
        store.beginGroup(settings::GroupKey);
        for (auto *box : Check2) {
            const auto v = settings::toInt16(settings::textValue(store, box->text(), QStringLiteral("0")));
            if (!v)
                return;
            box->setValue(*v); // throws for a value a check box does not take
        }
        for (auto *box : Check2)
            store.setValue(box->text(), QString::number(box->value()));
        store.sync();
        // Anything but "1" is the first level only, as before the choice existed.
        const bool subfolders =
            settings::textValue(store, settings::SubfoldersKey, QStringLiteral("0")).trimmed() == QLatin1String("1");
        Sottocartelle->setChecked(subfolders);
        loader_->setTrees(subfolders);

        const QString rootDrive = Drive1->driveTextFor(fs::systemRoot());
        Drive1->setDrive(settings::textValue(store, settings::DriveKey, rootDrive));
        // The folder list's change lists the stored folder and points the file list at it.
        openFolder(settings::readPath(store, fs::systemRoot()), navigation::FolderLoader::Purpose::Stored);
        RichTextBox1->setFocus();
    });
}
