#include "navigation/dir_list.h"
#include "fs/paths.h"
#include "navigation/drive_list.h"
#include "navigation/file_list.h"
#include "fs/folder_reader.h"

#include <QKeyEvent>

namespace navigation {

namespace {
constexpr int PathRole = Qt::UserRole; // the row's folder, by its bytes
} // namespace

DirListBox::DirListBox(QWidget *parent, DriveListBox *drives) : QListWidget(parent), drives_(drives)
{
    connect(this, &QListWidget::itemActivated, this, &DirListBox::open);
}

void DirListBox::open(QListWidgetItem *item)
{
    if (!item)
        return;
    const QByteArray target = item->data(PathRole).toByteArray();
    try {
        setPath(target);
    } catch (const inherited::DvfError &e) {
        emit openFailed(e);
    }
}

void DirListBox::setDrivePath(const QString &driveText)
{
    const QByteArray folder = drives_ ? drives_->currentFolderOf(driveText) : QByteArray();
    if (folder.isNull())
        inherited::raise(inherited::err::DeviceUnavailable);
    setPath(folder);
}

void DirListBox::setPath(const QByteArray &path)
{
    const QByteArray folder = fs::normalFolder(path);
    fs::FolderContents contents = fs::readFolderContents(folder);
    const fs::FolderEntries &subs = contents.folders;

    QByteArray root = drives_ ? drives_->rootOf(drives_->driveTextFor(folder)) : QByteArray();
    if (root.isEmpty())
        root = "/";

    {
        // The rows change quietly: only the finished change is announced.
        const QSignalBlocker block(this);
        clear();
        // Ancestors from the root down, each indented one step more; the folder itself is current.
        QList<QByteArray> chain;
        for (QByteArray p = folder;;) {
            chain.prepend(p);
            if (p == root || p == "/")
                break;
            p = fs::parentFolder(p);
        }
        int depth = 0;
        for (const QByteArray &p : std::as_const(chain)) {
            const QByteArray label = depth == 0 ? p : p.mid(p.lastIndexOf('/') + 1);
            auto *it = new QListWidgetItem(QString(depth * 2, u' ') + fs::shownPath(label), this);
            it->setData(PathRole, p);
            ++depth;
        }
        setCurrentRow(count() - 1);
        for (qsizetype i = 0; i < subs.size(); ++i) {
            auto *it = new QListWidgetItem(QString(depth * 2, u' ') + subs.shown(i).toString(), this);
            it->setData(PathRole, fs::joinPath(folder, subs.bytes(i).toByteArray()));
        }
    }
    path_ = folder;
    files_ = std::move(contents.files);
    emit changed(folder);
}

} // namespace navigation
