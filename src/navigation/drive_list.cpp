#include "navigation/drive_list.h"
#include "fs/paths.h"
#include "navigation/file_list.h"
#include "inherited/errors.h"

#include <QDir>

namespace navigation {

DriveListBox::DriveListBox(QWidget *parent, const fs::VolumeSource &source) : QComboBox(parent)
{
    volumes_ = source ? source() : fs::mountedVolumes();
    for (const fs::Volume &v : std::as_const(volumes_)) {
        addItem(v.driveText());
        folders_.insert(v.root, v.root);
    }
    const QString cwd = fs::normalFolder(QDir::currentPath());
    const int start = volumeIndexFor(cwd);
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

int DriveListBox::volumeIndexFor(const QString &folder) const
{
    int best = -1;
    qsizetype bestLen = -1;
    for (int i = 0; i < volumes_.size(); ++i) {
        const QString &root = volumes_.at(i).root;
        const bool inside =
            folder == root || root == QLatin1String("/") || folder.startsWith(root.endsWith(u'/') ? root : root + u'/');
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

QString DriveListBox::driveTextFor(const QString &folder) const
{
    const int i = volumeIndexFor(fs::normalFolder(folder));
    return i >= 0 ? volumes_.at(i).driveText() : QString();
}

QString DriveListBox::rootOf(const QString &driveText) const
{
    const int i = indexOfDrive(driveText);
    return i >= 0 ? volumes_.at(i).root : QString();
}

QString DriveListBox::currentFolderOf(const QString &driveText) const
{
    const int i = indexOfDrive(driveText);
    return i >= 0 ? folders_.value(volumes_.at(i).root) : QString();
}

void DriveListBox::setCurrentFolder(const QString &folder)
{
    const int i = volumeIndexFor(folder);
    if (i >= 0)
        folders_[volumes_.at(i).root] = folder;
}

} // namespace navigation
