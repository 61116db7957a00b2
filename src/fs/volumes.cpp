#include "fs/volumes.h"

#include <QSet>
#include <QStorageInfo>

namespace fs {

namespace {
bool isPseudo(const QByteArray &fs)
{
    static const QSet<QByteArray> pseudo = {
        "proc",     "sysfs",   "tmpfs",      "devtmpfs",    "devpts",          "overlay",     "squashfs",
        "cgroup",   "cgroup2", "securityfs", "debugfs",     "tracefs",         "pstore",      "bpf",
        "configfs", "fusectl", "mqueue",     "hugetlbfs",   "autofs",          "binfmt_misc", "efivarfs",
        "ramfs",    "nsfs",    "rpc_pipefs", "fuse.portal", "fuse.gvfsd-fuse", "fuse.lxcfs",  "selinuxfs"};
    return pseudo.contains(fs);
}
bool isNetwork(const QByteArray &fs)
{
    return fs.startsWith("nfs") || fs == "cifs" || fs == "smb3" || fs == "smbfs" || fs == "fuse.sshfs" || fs == "9p"
        || fs == "virtiofs";
}
} // namespace

QList<Volume> mountedVolumes()
{
    QList<Volume> out;
    const QStorageInfo root = QStorageInfo::root();
    out.append(Volume{QStringLiteral("/"), root.name()});
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || v.rootPath() == QLatin1String("/"))
            continue;
        const QByteArray fs = v.fileSystemType();
        if (isPseudo(fs))
            continue;
        if (!v.device().startsWith("/dev/") && !isNetwork(fs))
            continue;
        out.append(Volume{v.rootPath(), v.name()});
    }
    return out;
}

} // namespace fs
