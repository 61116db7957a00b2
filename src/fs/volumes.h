#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace fs {

struct Volume {
    QString root; // "/", "/media/usb", ...
    QString label; // may be empty
    QString driveText() const { return label.isEmpty() ? root : root + QStringLiteral(" [") + label + u']'; }
};

// Where the drive list takes its volumes from; tests hand in their own.
using VolumeSource = std::function<QList<Volume>()>;

// "/" first, then the mounted volumes that are valid, ready and backed by a device or a
// network file system; pseudo and virtual file systems are left out.
QList<Volume> mountedVolumes();

} // namespace fs
