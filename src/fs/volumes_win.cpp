#include "fs/volumes.h"
#include "fs/winerror_win.h"

#include <QDir>
#include <windows.h>

namespace fs {

namespace {

bool driveRoot(const QString &root)
{
    return (root.size() == 2 || (root.size() == 3 && root[2] == u'/')) && root[0].isLetter() && root[1] == u':';
}

} // namespace

// A drive's root is the folder "C:/", which the drive list matches folders against; it is shown as
// Windows' own drive box shows it, "c:".
QString Volume::driveText() const
{
    const QString shown = driveRoot(root) ? root.left(2).toLower() : root;
    return label.isEmpty() ? shown : shown + QStringLiteral(" [") + label + u']';
}

// Every drive letter in use, in order; as on POSIX, no drive is asked anything here.
QList<Volume> mountedVolumes()
{
    std::wstring buf(128, L'\0');
    for (;;) {
        const DWORD n = ::GetLogicalDriveStringsW(DWORD(buf.size()), buf.data());
        if (n == 0)
            return {};
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(n + 1);
    }
    QList<Volume> out;
    for (size_t at = 0; at < buf.size();) {
        const size_t end = buf.find(L'\0', at);
        const std::wstring drive = buf.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        if (drive.size() >= 2 && drive[1] == L':')
            out.append(Volume{QString::fromWCharArray(drive.data(), 2).toUpper() + u'/', {}});
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    return out;
}

VolumeState volumeState(const QString &root)
{
    std::wstring wide = QDir::toNativeSeparators(root).toStdWString();
    if (!wide.empty() && wide.back() != L'\\')
        wide += L'\\'; // the root folder, not the volume
    const QuietDrives quiet;
    wchar_t label[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(wide.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        return VolumeState{};
    return VolumeState{true, QString::fromWCharArray(label)};
}

QByteArray volumeKey(const QByteArray &path)
{
    QByteArray p = path;
    p.replace('\\', '/');
    if (p.startsWith("//?/UNC/"))
        p = "//" + p.mid(8);
    else if (p.startsWith("//?/"))
        p = p.mid(4);
    if (p.size() >= 2 && p[1] == ':')
        return p.left(2).toUpper();
    if (p.startsWith("//")) {
        // The server and the share: one volume, whatever the case it is written in.
        const qsizetype server = p.indexOf('/', 2);
        const qsizetype share = server < 0 ? -1 : p.indexOf('/', server + 1);
        return (share < 0 ? p : p.left(share)).toLower();
    }
    return p.left(p.indexOf('/') < 0 ? p.size() : p.indexOf('/')).toUpper();
}

} // namespace fs
