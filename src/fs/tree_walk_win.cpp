#include "fs/tree_walk_system.h"
#include "fs/find_win.h"
#include "fs/wide_win.h"
#include "fs/winerror_win.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <windows.h>

namespace fs::walk {

// Nothing to keep: a sub-folder is opened by its full path, which crosses no junction, as the
// walk never enters one. It is there so that a read knows it is a sub-folder's.
class OpenFolder {};

namespace {

struct Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};

using win::dotOrDotDot;
using win::FindHandle;

// A junction, a mount point and a link (IsReparseTagNameSurrogate) stand for another folder:
// entering them would list it twice, or forever when it is above. Any other reparse point on a
// folder is the folder itself kept some special way, as OneDrive's placeholders are.
bool standsForAnother(DWORD attributes, DWORD tag)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag);
}

// Who the folder is, asked of the folder itself. The root is followed where it leads; a
// sub-folder is opened as it is, and one that has become a junction since its parent was read
// is refused, as a link in its place is on POSIX.
FolderId identify(const std::wstring &folder, bool isRoot)
{
    Handle h;
    h.handle =
        ::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | (isRoot ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    if (h.handle == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        // The folder itself is not there: what the walk takes for gone.
        if (e == ERROR_FILE_NOT_FOUND)
            inherited::raise(inherited::Cause::PathNotFound);
        throw fromWinError(e);
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h.handle, &info))
        throw lastWinError();
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        inherited::raise(inherited::Cause::PathPartNotAFolder);
    if (!isRoot && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        FILE_ATTRIBUTE_TAG_INFO tag;
        if (::GetFileInformationByHandleEx(h.handle, FileAttributeTagInfo, &tag, sizeof tag)
            && standsForAnother(tag.FileAttributes, tag.ReparseTag))
            inherited::raise(inherited::Cause::TooManyLinkLevels);
    }
    FolderId id{info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow, 0};
    // ReFS's ids are 128 bits, and the 64 of the older call may be alike for two folders. On NTFS
    // the longer id is the shorter one, so a volume gives the same either way.
    FILE_ID_INFO full;
    if (::GetFileInformationByHandleEx(h.handle, FileIdInfo, &full, sizeof full)) {
        std::memcpy(&id.fileLow, full.FileId.Identifier, sizeof id.fileLow);
        std::memcpy(&id.fileHigh, full.FileId.Identifier + sizeof id.fileLow, sizeof id.fileHigh);
    }
    // A file system that keeps no ids (some shares) gives 0 or all ones for every folder: such a
    // folder is taken as new, or the whole tree would look like one folder seen over and over.
    if ((id.fileLow == 0 && id.fileHigh == 0) || (id.fileLow == ~quint64(0) && id.fileHigh == ~quint64(0))) {
        static std::atomic<quint64> unknown{0};
        id = {~quint64(0), ++unknown, ~quint64(0)};
    }
    return id;
}

// Whether the link at `link` leads to a file. GetFileAttributesW would tell of the link itself:
// what it leads to is asked of a handle opened through it.
bool leadsToFile(const std::wstring &link)
{
    Handle h;
    h.handle = ::CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    return h.handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h.handle, &info)
        && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The facts a folder's search gives with each name: no call of its own per file.
ListedFacts factsOf(const WIN32_FIND_DATAW &data, bool link)
{
    ListedFacts f;
    f.size = qint64((quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    const quint64 ticks = (quint64(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    constexpr quint64 TicksTo1970 = 116444736000000000ull; // 100 ns ticks from 1601 to 1970
    f.modified = ticks >= TicksTo1970 ? qint64((ticks - TicksTo1970) / 10000000u)
                                      : -qint64((TicksTo1970 - ticks + 9999999u) / 10000000u);
    const DWORD a = data.dwFileAttributes;
    f.attributes = quint8(((a & FILE_ATTRIBUTE_HIDDEN) ? ListedFacts::Hidden : 0)
                          | ((a & FILE_ATTRIBUTE_READONLY) ? ListedFacts::ReadOnly : 0)
                          | ((a & FILE_ATTRIBUTE_SYSTEM) ? ListedFacts::System : 0) | (link ? ListedFacts::Link : 0));
    return f;
}

// One pass of FindFirstFileExW, which gives each entry's attributes and reparse tag: nothing
// is asked of each name but of a link that is not a folder, to see that it leads to a file.
void readEntries(const std::wstring &folder, FolderRead &read, bool facts)
{
    std::wstring pattern = folder;
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    const size_t namesFrom = pattern.size();
    pattern += L'*';
    WIN32_FIND_DATAW data;
    FindHandle find;
    find.handle = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (find.handle == INVALID_HANDLE_VALUE) {
        const DWORD e = ::GetLastError();
        // Nothing at all, not even ".": an empty drive's root, which identify() has just opened.
        if (e == ERROR_FILE_NOT_FOUND)
            return;
        throw fromWinError(e);
    }
    std::wstring linkPath;
    do {
        const DWORD attributes = data.dwFileAttributes;
        if (dotOrDotDot(data.cFileName) || (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            continue;
        // dwReserved0 holds the reparse tag only where the attributes say there is one.
        const DWORD tag = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? data.dwReserved0 : 0;
        const size_t length = std::wcslen(data.cFileName);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            (standsForAnother(attributes, tag) ? read.linkedFolders : read.folders)
                .append(QByteArrayView(win::fromWide(data.cFileName, length)));
            continue;
        }
        const bool link = standsForAnother(attributes, tag);
        if (link) {
            // A link to a file is a file; one that leads nowhere, or to a folder, is not a line.
            linkPath.assign(pattern, 0, namesFrom);
            linkPath.append(data.cFileName, length);
            if (!leadsToFile(linkPath))
                continue;
        }
        if (facts)
            read.facts.push_back(factsOf(data, link));
        read.files.append(QByteArrayView(win::fromWide(data.cFileName, length)));
    } while (::FindNextFileW(find.handle, &data));
    const DWORD e = ::GetLastError();
    if (e != ERROR_NO_MORE_FILES)
        throw fromWinError(e);
}

} // namespace

FolderRead readFolder(const OpenFolderPtr &parent, QByteArrayView /*name*/, const Path &path, bool facts)
{
    const QuietDrives quiet;
    const std::wstring folder = win::systemPath(path);
    FolderRead read;
    read.folder = std::make_shared<OpenFolder>();
    read.id = identify(folder, parent == nullptr);
    readEntries(folder, read, facts);
    return read;
}

} // namespace fs::walk
