#pragma once
#include "inherited/errors.h"

#include <QListWidget>

namespace navigation {

class DriveListBox;

// The folder list: the folder's ancestors from its drive's root down, then its sub-folders
// (hidden ones left out), sorted. Opening an entry (double click, Enter) sets the path.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    DirListBox(QWidget *parent, DriveListBox *drives);
    // The drive list that knows each folder's drive, when it is made after this list.
    void setDrives(DriveListBox *drives) { drives_ = drives; }

    QString path() const { return path_; }
    // Shows that folder and raises the change event. Throws DvfError when the folder cannot
    // be read; the list then stays as it was.
    void setPath(const QString &folder);
    // The same for a drive text: shows that drive's current folder. On Linux a drive text may
    // equal a folder path ("/"), so the two writes are told apart by the caller.
    void setDrivePath(const QString &driveText);

signals:
    // The list now shows `folder` (absolute, clean). Raised inside the code that set the path.
    void changed(const QString &folder);
    // A folder the user opened could not be shown; the list stays on its previous folder.
    void openFailed(const inherited::DvfError &error);

private:
    void open(QListWidgetItem *item);
    DriveListBox *drives_;
    QString path_;
};

} // namespace navigation
