/*
 * Parses the kernel's mount table, one mount per line with space-separated fields, into its list
 * of mount points and into the volumes worth offering. Each field is unescaped before use, so a
 * mount point with a blank in it compares as written. volumeKeyAmong picks, for a path, the
 * longest mount point that holds it. volumeKeys gathers the distinct keys of several paths in
 * first-seen order.
 */
#include "fs/volumes.h"

#include <QSet>
#include <algorithm>

namespace fs {

namespace {

// Types that hold no stored files of their own, such as kernel views and memory-backed mounts;
// volumesFromMountInfo skips any mount of one of them.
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
    // "nfs" is matched as a prefix, so "nfs4" counts too; these types are kept even though their
    // source is not under /dev/.
    return fs.startsWith("nfs") || fs == "cifs" || fs == "smb3" || fs == "smbfs" || fs == "fuse.sshfs" || fs == "9p"
        || fs == "virtiofs";
}

// A field of the table, where a blank, a tab, a line break and a backslash are written as octal
// escapes ("\040").
QByteArray unescaped(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape is decoded only when three octal digits follow it, so "a\040b" becomes "a b",
        // while a lone backslash or "\09" is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

} // namespace

QList<QByteArray> mountPointsFromMountInfo(const QByteArray &table)
{
    QList<QByteArray> out;
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The fifth field is the mount point; blank or short lines, such as the empty one after
        // the last line break, are skipped.
        if (fields.size() >= 5 && fields[4].startsWith('/'))
            out.append(unescaped(fields[4]));
    }
    return out;
}

QByteArray volumeKeyAmong(const QByteArray &path, const QList<QByteArray> &mountPoints)
{
    QByteArray best = "/";
    for (const QByteArray &point : mountPoints) {
        // Only a longer match can replace the best, so the deepest mount wins. The boundary check
        // keeps "/ho" from claiming "/home/a", while "/home" does, as the path's character after
        // it is '/'.
        if (point.size() <= best.size() || !path.startsWith(point))
            continue;
        if (path.size() == point.size() || path[point.size()] == '/' || point.endsWith('/'))
            best = point;
    }
    return best;
}

std::vector<QByteArray> volumeKeys(std::initializer_list<QByteArray> paths)
{
    std::vector<QByteArray> keys;
    for (const QByteArray &path : paths) {
        QByteArray key = volumeKey(path);
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(std::move(key));
    }
    return keys;
}

QList<Volume> volumesFromMountInfo(const QByteArray &table)
{
    // "/" is always the first volume. The set keeps any mount point from being listed twice; the
    // first line for it wins.
    QList<Volume> out{Volume{QStringLiteral("/"), {}}};
    QSet<QString> roots{QStringLiteral("/")};
    for (const QByteArray &line : table.split('\n')) {
        // ID PARENT MAJ:MIN ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        // The type and source are the two fields right after the first "-", which must come after
        // at least the six fields before it.
        if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size())
            continue;
        const QString root = QString::fromUtf8(unescaped(fields[4]));
        const QByteArray type = fields[dash + 1];
        const QByteArray source = unescaped(fields[dash + 2]);
        if (root.isEmpty() || !root.startsWith(u'/') || roots.contains(root) || isPseudo(type))
            continue;
        // Only mounts backed by a device node, or of a network type, are offered.
        if (!source.startsWith("/dev/") && !isNetwork(type))
            continue;
        roots.insert(root);
        out.append(Volume{root, {}});
    }
    return out;
}

} // namespace fs
