#pragma once
#include "fs/folder_read.h"

#include <QListWidget>

namespace navigation {

class DriveListBox;

// The folder list: the folder's ancestors from its drive's root down, then its sub-folders
// (hidden ones left out), sorted. It shows what it is given and reads nothing; opening an entry
// (double click, Enter) asks for that folder. Paths are the folders' exact bytes: every row
// enters its own folder, whatever its name shows as.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    DirListBox(QWidget *parent, DriveListBox *drives);
    // The drive list that knows each folder's drive, when it is made after this list.
    void setDrives(DriveListBox *drives) { drives_ = drives; }

    fs::Path path() const { return path_; }
    // Shows `folder` (absolute, clean) with these sub-folders. Raises no event.
    void showFolder(const fs::Path &folder, const fs::FolderEntries &subFolders);

signals:
    // The user opened a row: the folder it stands for. The list still shows the folder it showed.
    void opened(const fs::Path &folder);

private:
    DriveListBox *drives_;
    fs::Path path_;
};

} // namespace navigation
