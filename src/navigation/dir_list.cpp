#include "navigation/dir_list.h"
#include "fs/paths.h"
#include "navigation/drive_list.h"

namespace navigation {

namespace {
constexpr int PathRole = Qt::UserRole; // the row's folder, by its bytes
} // namespace

DirListBox::DirListBox(QWidget *parent, DriveListBox *drives) : QListWidget(parent), drives_(drives)
{
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item)
            emit opened(item->data(PathRole).toByteArray());
    });
}

void DirListBox::showFolder(const fs::Path &folder, const fs::FolderEntries &subs)
{
    fs::Path root = drives_ ? drives_->rootOf(drives_->driveTextFor(folder)) : fs::Path();
    if (root.isEmpty())
        root = fs::rootOf(folder);

    // The rows change quietly: the window says what changed.
    const QSignalBlocker block(this);
    clear();
    // Ancestors from the root down, each indented one step more; the folder itself is current.
    QList<fs::Path> chain;
    for (fs::Path p = folder;;) {
        chain.prepend(p);
        const fs::Path up = fs::parentFolder(p);
        if (p == root || fs::isRoot(p) || up == p)
            break;
        p = up;
    }
    int depth = 0;
    for (const fs::Path &p : std::as_const(chain)) {
        const fs::Path label = depth == 0 ? p : p.mid(p.lastIndexOf('/') + 1);
        auto *it = new QListWidgetItem(QString(depth * 2, u' ') + fs::shownPath(label), this);
        it->setData(PathRole, p);
        ++depth;
    }
    setCurrentRow(count() - 1);
    for (qsizetype i = 0; i < subs.size(); ++i) {
        auto *it = new QListWidgetItem(QString(depth * 2, u' ') + subs.shown(i), this);
        it->setData(PathRole, fs::joinPath(folder, subs.bytes(i)));
    }
    path_ = folder;
}

} // namespace navigation
