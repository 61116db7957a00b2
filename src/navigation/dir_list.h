#pragma once
#include "fs/folder_reader.h"
#include "inherited/errors.h"

#include <QListWidget>
#include <optional>
#include <utility>

namespace navigation {

class DriveListBox;

// The folder list: the folder's ancestors from its drive's root down, then its sub-folders
// (hidden ones left out), sorted. Opening an entry (double click, Enter) sets the path. Paths are
// the folders' exact bytes: every row enters its own folder, whatever its name shows as.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    DirListBox(QWidget *parent, DriveListBox *drives);
    // The drive list that knows each folder's drive, when it is made after this list.
    void setDrives(DriveListBox *drives) { drives_ = drives; }

    QByteArray path() const { return path_; }
    // Shows that folder and raises the change event. Throws DvfError when the folder cannot
    // be read; the list then stays as it was.
    void setPath(const QByteArray &folder);
    // The same for a drive text: shows that drive's current folder. On Linux a drive text may
    // equal a folder path ("/"), so the two writes are told apart by the caller.
    void setDrivePath(const QString &driveText);

signals:
    // The list now shows `folder` (absolute, clean). Raised inside the code that set the path.
    void changed(const QByteArray &folder);
    // A folder the user opened could not be shown; the list stays on its previous folder.
    void openFailed(const inherited::DvfError &error);

public:
    // The files of the folder shown last, read in the same pass as its sub-folders, for the
    // file list (once: a later call gives nothing).
    std::optional<fs::FolderEntries> takeFiles() { return std::exchange(files_, std::nullopt); }

private:
    void open(QListWidgetItem *item);
    DriveListBox *drives_;
    QByteArray path_;
    std::optional<fs::FolderEntries> files_;
};

} // namespace navigation
