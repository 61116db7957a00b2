#include "navigation/drive_list.h"
#include "fs/paths.h"
#include "inherited/errors.h"

#include <QFile>

namespace navigation {

DriveListBox::DriveListBox(QWidget *parent, const fs::VolumeSource &source) : QComboBox(parent)
{
    volumes_ = source ? source() : fs::mountedVolumes();
    for (const fs::Volume &v : std::as_const(volumes_)) {
        addItem(v.driveText());
        folders_.insert(v.root, QFile::encodeName(v.root));
    }
    QByteArray cwd;
    try {
        cwd = fs::currentFolder();
    } catch (const inherited::DvfError &) {
        // The window says so when it lists its start folder; the drive is then the root's.
    }
    const int start = cwd.isEmpty() ? -1 : volumeIndexFor(cwd);
    if (start >= 0) {
        folders_[volumes_.at(start).root] = cwd;
        setCurrentIndex(start);
    }
    last_ = currentIndex();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == last_)
            return;
        last_ = index;
        emit changed();
    });
}

int DriveListBox::indexOfDrive(const QString &text) const
{
    for (int i = 0; i < volumes_.size(); ++i)
        if (volumes_.at(i).driveText() == text || volumes_.at(i).root == text)
            return i;
    return -1;
}

int DriveListBox::volumeIndexFor(const QByteArray &folder) const
{
    int best = -1;
    qsizetype bestLen = -1;
    for (int i = 0; i < volumes_.size(); ++i) {
        const QByteArray root = QFile::encodeName(volumes_.at(i).root);
        const bool inside = folder == root || root == "/" || folder.startsWith(root.endsWith('/') ? root : root + '/');
        if (inside && root.size() > bestLen) {
            best = i;
            bestLen = root.size();
        }
    }
    return best;
}

void DriveListBox::setDrive(const QString &text)
{
    const int i = indexOfDrive(text);
    if (i < 0)
        inherited::raise(inherited::err::DeviceUnavailable);
    if (i == currentIndex() && i == last_)
        return;
    setCurrentIndex(i);
    last_ = i;
    emit changed();
}

QString DriveListBox::driveTextFor(const QByteArray &folder) const
{
    const int i = volumeIndexFor(fs::normalFolder(folder));
    return i >= 0 ? volumes_.at(i).driveText() : QString();
}

QByteArray DriveListBox::rootOf(const QString &driveText) const
{
    const int i = indexOfDrive(driveText);
    return i >= 0 ? QFile::encodeName(volumes_.at(i).root) : QByteArray();
}

QByteArray DriveListBox::currentFolderOf(const QString &driveText) const
{
    const int i = indexOfDrive(driveText);
    return i >= 0 ? folders_.value(volumes_.at(i).root) : QByteArray();
}

void DriveListBox::setCurrentFolder(const QByteArray &folder)
{
    const int i = volumeIndexFor(folder);
    if (i >= 0)
        folders_[volumes_.at(i).root] = folder;
}

} // namespace navigation
