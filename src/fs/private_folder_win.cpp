#include "fs/private_folder.h"
#include "fs/wide_win.h"
#include "fs/winerror_win.h"
#include "inherited/errors.h"

#include <QDir>
#include <QRandomGenerator>
#include <cwchar>
#include <windows.h>
#include <sddl.h>

namespace fs {

namespace {

// The folder's identity; false when it is not a folder of its own (a link or junction there).
bool identityOf(const Path &folder, unsigned long long &volume, unsigned long long &index)
{
    const HANDLE h = ::CreateFileW(win::systemPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    ::CloseHandle(h);
    if (ok) {
        volume = info.dwVolumeSerialNumber;
        index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }
    return ok;
}

// Empties `folder`. A link or junction inside is removed as itself (DeleteFileW and
// RemoveDirectoryW never follow one), and only a real sub-folder is entered.
void removeContents(const Path &folder)
{
    std::vector<std::pair<Path, DWORD>> names; // listed first: removing while reading may skip names
    {
        WIN32_FIND_DATAW data;
        const HANDLE find = ::FindFirstFileExW((win::systemPath(folder) + L"\\*").c_str(), FindExInfoBasic, &data,
                                               FindExSearchNameMatch, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            const Path name = win::fromWide(data.cFileName, std::wcslen(data.cFileName));
            if (name != "." && name != "..")
                names.emplace_back(joinPath(folder, name), data.dwFileAttributes);
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    for (const auto &[path, attributes] : names) {
        const std::wstring wide = win::systemPath(path);
        if ((attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            ::SetFileAttributesW(wide.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ::DeleteFileW(wide.c_str());
            continue;
        }
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            removeContents(path);
        ::RemoveDirectoryW(wide.c_str());
    }
}

} // namespace

PrivateFolder::PrivateFolder() : PrivateFolder(QString()) {}

// Windows' own temporary folder is the user's (under the profile), unlike /tmp: the folder is made
// there, whatever runtime folder is offered, and open to its owner alone (and the system) in any
// case.
PrivateFolder::PrivateFolder(const QString &)
{
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)", SDDL_REVISION_1,
                                                               &descriptor, nullptr))
        security.lpSecurityDescriptor = descriptor;
    const Path temp = pathOf(QDir::tempPath());
    Path made;
    DWORD e = ERROR_ALREADY_EXISTS;
    // A random name, made by CreateDirectoryW, which fails on one already there: nobody could
    // have made it first.
    for (int attempt = 0; attempt < 100 && e == ERROR_ALREADY_EXISTS; ++attempt) {
        const Path name =
            joinPath(temp, "dravina-files-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36));
        if (::CreateDirectoryW(win::systemPath(name).c_str(), &security)) {
            made = name;
            e = 0;
        } else {
            e = ::GetLastError();
        }
    }
    if (descriptor)
        ::LocalFree(descriptor);
    if (e != 0)
        throw fromWinError(e);
    unsigned long long volume = 0;
    unsigned long long index = 0;
    if (!identityOf(made, volume, index)) {
        e = ::GetLastError();
        ::RemoveDirectoryW(win::systemPath(made).c_str());
        throw fromWinError(e);
    }
    path_ = textOf(made);
    device_ = volume;
    inode_ = index;
}

PrivateFolder::~PrivateFolder()
{
    const Path folder = pathOf(path_);
    unsigned long long volume = 0;
    unsigned long long index = 0;
    // Only the folder made here: not one that took its name since.
    if (!identityOf(folder, volume, index) || volume != device_ || index != inode_)
        return;
    removeContents(folder);
    ::RemoveDirectoryW(win::systemPath(folder).c_str());
}

} // namespace fs
