#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

namespace fs {

struct Volume {
    QString root; // "/", "/media/usb", ...; on Windows "C:/"
    QString label; // may be empty
    // What the drive list shows: the root ("c:" for a Windows drive), then the label in brackets.
    QString driveText() const;
};

// Where the drive list takes its volumes from; tests hand in their own.
using VolumeSource = std::function<QList<Volume>()>;

// "/" first, then the mounted volumes backed by a device or a network file system; pseudo and
// virtual file systems are left out. Read from the system's table of mounts as text: no volume is
// asked anything, so one whose file system does not answer cannot hold the caller. Labels are
// not known yet: see volumeState().
QList<Volume> mountedVolumes();

// The same from a mount table given as text, in the format of Linux's /proc/self/mountinfo.
QList<Volume> volumesFromMountInfo(const QByteArray &table);

// What a volume says of itself. Asks the volume: on a file system that does not answer this waits
// for ever, so it is called off the window's thread.
struct VolumeState {
    bool ready = false;
    QString label;
};
VolumeState volumeState(const QString &root);
using VolumeStateSource = std::function<VolumeState(const QString &root)>;

// The volume a path is on, as a key for the lanes of calls that may hang: the mount point that holds
// it (POSIX, from the table of mounts, every file system counted), or the drive ("C:") or share
// ("//server/share") on Windows. Asks no volume anything. `path` is absolute, '/' separated.
QByteArray volumeKey(const QByteArray &path);
// The volumes of every path a call touches, each once.
std::vector<QByteArray> volumeKeys(std::initializer_list<QByteArray> paths);
// The same from the mount points given (POSIX): the longest one that holds `path` as a folder.
QByteArray volumeKeyAmong(const QByteArray &path, const QList<QByteArray> &mountPoints);
// Every mount point of a table in the format of Linux's /proc/self/mountinfo.
QList<QByteArray> mountPointsFromMountInfo(const QByteArray &table);

} // namespace fs
