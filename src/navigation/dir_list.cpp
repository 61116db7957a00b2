#include "navigation/dir_list.h"
#include "fs/paths.h"
#include "navigation/drive_list.h"
#include "navigation/file_list.h"
#include "fs/folder_reader.h"

#include <QKeyEvent>

namespace navigation {

namespace {
constexpr int PathRole = Qt::UserRole;
// A sub-folder whose name its shown text cannot spell (bytes that are not UTF-8, a control
// character): a path made from that text would reach another folder or none.
constexpr int UnreachableRole = Qt::UserRole + 1;
} // namespace

DirListBox::DirListBox(QWidget *parent, DriveListBox *drives) : QListWidget(parent), drives_(drives)
{
    connect(this, &QListWidget::itemActivated, this, &DirListBox::open);
}

void DirListBox::open(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString target = item->data(PathRole).toString();
    try {
        if (item->data(UnreachableRole).toBool())
            throw inherited::errorWithDetail(inherited::err::BadFileName,
                                             QStringLiteral("il nome della cartella non è un testo valido"));
        setPath(target);
    } catch (const inherited::DvfError &e) {
        emit openFailed(e);
    }
}

void DirListBox::setDrivePath(const QString &driveText)
{
    const QString folder = drives_ ? drives_->currentFolderOf(driveText) : QString();
    if (folder.isNull())
        inherited::raise(inherited::err::DeviceUnavailable);
    setPath(folder);
}

void DirListBox::setPath(const QString &path)
{
    const QString folder = fs::normalFolder(path);
    const fs::FolderEntries subs = fs::readFolder(folder, fs::ReadWhat::Folders);

    QString root = drives_ ? drives_->rootOf(drives_->driveTextFor(folder)) : QString();
    if (root.isEmpty())
        root = QStringLiteral("/");

    {
        // The rows change quietly: only the finished change is announced.
        const QSignalBlocker block(this);
        clear();
        // Ancestors from the root down, each indented one step more; the folder itself is current.
        QStringList chain;
        for (QString p = folder;;) {
            chain.prepend(p);
            if (p == root || p == QLatin1String("/"))
                break;
            p = fs::parentFolder(p);
        }
        int depth = 0;
        for (const QString &p : std::as_const(chain)) {
            const QString label = depth == 0 ? p : p.mid(p.lastIndexOf(u'/') + 1);
            auto *it = new QListWidgetItem(QString(depth * 2, u' ') + label, this);
            it->setData(PathRole, p);
            ++depth;
        }
        setCurrentRow(count() - 1);
        for (qsizetype i = 0; i < subs.size(); ++i) {
            const QString s = subs.shown(i).toString();
            auto *it = new QListWidgetItem(QString(depth * 2, u' ') + s, this);
            it->setData(PathRole, fs::joinPath(folder, s));
            if (s.toUtf8() != subs.bytes(i))
                it->setData(UnreachableRole, true);
        }
    }
    path_ = folder;
    emit changed(folder);
}

} // namespace navigation
