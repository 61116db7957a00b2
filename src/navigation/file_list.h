#pragma once
#include <QString>
#include <QStringList>

namespace navigation {

// The hidden file list: the names of the regular files of one folder (links to regular
// files included; dot-files, folders and special files left out), sorted case-insensitively.
class FileListBox {
public:
    enum class Read { Now, AtRefresh };

    QString path() const { return path_; }
    // Points the list at a folder. On failure (DvfError) it keeps its previous folder and
    // names. With Read::AtRefresh the folder is only opened, to know it can be read, and its
    // names are read by the refresh that the caller runs next: a folder change followed by a
    // listing build reads the folder once, not twice.
    void setPath(const QString &folder, Read when = Read::Now);
    void refresh();
    qsizetype listCount() const { return names().size(); }
    QString list(qsizetype i) const { return names().at(i); }
    const QStringList &names() const;

private:
    QString path_;
    mutable QStringList names_;
    mutable bool unread_ = false;
};

// A folder path as the lists keep it: absolute, clean, no trailing separator but for "/".
QString normalFolder(const QString &path);

} // namespace navigation
