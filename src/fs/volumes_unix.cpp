#include "fs/volumes.h"

#include <QFile>

namespace fs {

QList<Volume> mountedVolumes()
{
    // The kernel writes this table from its own records: reading it never asks a mount anything.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {Volume{QStringLiteral("/"), {}}};
    return volumesFromMountInfo(table.readAll());
}

} // namespace fs
