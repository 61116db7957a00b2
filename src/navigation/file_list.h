#pragma once
#include <QString>
#include <QStringList>

namespace navigation {

// The hidden file list: the names of the regular files of one folder (links to regular
// files included; dot-files, folders and special files left out), sorted case-insensitively.
class FileListBox {
public:
    QString path() const { return path_; }
    // Reads the folder; on failure (DvfError) the list keeps its previous folder and names.
    void setPath(const QString &folder);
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
