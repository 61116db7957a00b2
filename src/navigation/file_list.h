#pragma once
#include <QString>
#include <QStringList>

namespace navigation {

// The hidden file list: the names of the regular files of one folder (links to regular
// files included; dot-files, folders and special files left out), sorted case-insensitively.
class FileListBox {
public:
    QString path() const { return path_; }
    // Points the list at a folder, absolute and clean (see normalFolder). Nothing is read
    // until refresh(): a folder change is followed by a listing build, which refreshes.
    void setPath(const QString &folder) { path_ = folder; }
    // Reads the folder's names. On failure (DvfError) the previous names stay.
    void refresh();
    qsizetype listCount() const { return names_.size(); }
    QString list(qsizetype i) const { return names_.at(i); }
    const QStringList &names() const { return names_; }

private:
    QString path_;
    QStringList names_;
};

// A folder path as the lists keep it: absolute, clean, no trailing separator but for "/".
QString normalFolder(const QString &path);

} // namespace navigation
