// The stored configuration: written at shut-down, brought back on demand.
#include "main_window/form1.h"
#include "platform/guard.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "view/rich_text_box.h"

#include <QFile>
#include <QSettings>
#include <optional>

namespace {

// The store's group and keys, named once. The option keys are the check boxes' captions.
const QString GroupKey = QStringLiteral("Settaggio");
const QString DriveKey = QStringLiteral("Drive");
const QString PathKey = QStringLiteral("Path");

QSettings openStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Dravina Files"),
                     QStringLiteral("Dravina Files"));
}

// A stored option value as a 16-bit whole number, or nothing.
std::optional<int> toInt16(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767)
        return std::nullopt;
    return v;
}

} // namespace

void Form1::Form_Unload()
{
    platform::guarded("Form_Unload", [&] {
        QSettings store = openStore();
        store.beginGroup(GroupKey);
        for (auto *box : Check2)
            store.setValue(box->text(), QString::number(box->value()));
        store.setValue(DriveKey, Drive1->drive());
        store.setValue(PathKey, File1.path());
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
    // A stored value the window cannot take ends the load there, as an error would.
    platform::guarded("CUC_Click", [&] {
        QSettings store = openStore();
        store.beginGroup(GroupKey);
        for (auto *box : Check2) {
            const auto v = toInt16(store.value(box->text(), QStringLiteral("0")).toString());
            if (!v)
                return;
            box->setValue(*v);   // throws for a value a check box does not take
        }
        for (auto *box : Check2)
            store.setValue(box->text(), QString::number(box->value()));
        store.sync();

        const QString rootDrive = Drive1->driveTextFor(QStringLiteral("/"));
        Drive1->setDrive(store.value(DriveKey, rootDrive).toString());
        // The folder list's change lists the stored folder and points the file list at it.
        Dir1->setPath(store.value(PathKey, QStringLiteral("/")).toString());
        RichTextBox1->setFocus();
    });
}
