#include "fs/folder_scan.h"
#include "fs/find_win.h"
#include "fs/wide_win.h"
#include "fs/winerror_win.h"

#include <cwchar>
#include <windows.h>

namespace fs {

namespace {

using win::dotOrDotDot;
using win::FindHandle;

} // namespace

// One pass of FindFirstFileExW: the entry's attributes say file or folder, with nothing asked of
// each name. A reparse point (a link, a junction) counts as what it says it is: FindFirstFile
// marks one that leads to a folder as a folder. Hidden and system names are left out, as the
// dot names are on POSIX.
void scanFolder(const Path &folder, const std::function<void(QByteArrayView name, bool isFolder)> &found)
{
    std::wstring pattern = win::systemPath(folder);
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    const QuietDrives quiet;
    WIN32_FIND_DATAW data;
    FindHandle find;
    find.handle = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (find.handle == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        // Nothing at all, not even ".", is an empty root; elsewhere the folder itself is missing.
        if (e == ERROR_FILE_NOT_FOUND) {
            const DWORD attributes = ::GetFileAttributesW(win::systemPath(folder).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                return;
            inherited::raise(inherited::Cause::PathNotFound);
        }
        // A file where the folder was expected, as ENOTDIR says on POSIX.
        if (e == ERROR_DIRECTORY || e == ERROR_INVALID_NAME) {
            const DWORD attributes = ::GetFileAttributesW(win::systemPath(folder).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                inherited::raise(inherited::Cause::PathPartNotAFolder);
        }
        throw fromWinError(e);
    }
    do {
        const DWORD attributes = data.dwFileAttributes;
        if (dotOrDotDot(data.cFileName) || (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            continue;
        const Path name = win::fromWide(data.cFileName, std::wcslen(data.cFileName));
        found(QByteArrayView(name), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (::FindNextFileW(find.handle, &data));
    const DWORD e = ::GetLastError();
    if (e != ERROR_NO_MORE_FILES)
        throw fromWinError(e);
}

} // namespace fs
