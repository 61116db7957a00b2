#include "fs/volumes.h"

#include <QFile>
#include <QStorageInfo>

namespace fs {

QString Volume::driveText() const
{
    return label.isEmpty() ? root : root + QStringLiteral(" [") + label + u']';
}

QList<Volume> mountedVolumes()
{
    // The kernel writes this table from its own records: reading it never asks a mount anything.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {Volume{QStringLiteral("/"), {}}};
    return volumesFromMountInfo(table.readAll());
}

QByteArray volumeKey(const QByteArray &path)
{
    // Read each time (a few dozen lines, from the kernel's own records): a share mounted a moment
    // ago is a volume of its own at once.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    return volumeKeyAmong(
        path, table.open(QIODevice::ReadOnly) ? mountPointsFromMountInfo(table.readAll()) : QList<QByteArray>{});
}

VolumeState volumeState(const QString &root)
{
    const QStorageInfo info(root);
    return VolumeState{info.isValid() && info.isReady(), info.name()};
}

} // namespace fs
