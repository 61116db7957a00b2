#include "fs/file_ops.h"
#include "fs/paths.h"
#include "fs/wide_win.h"
#include "fs/winerror_win.h"
#include "inherited/errors.h"

#include <QRandomGenerator>
#include <windows.h>

#include <memory>
#include <sddl.h>

namespace fs {

using inherited::Cause;

namespace {

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    // False, with GetLastError() set, when closing fails.
    bool close()
    {
        const bool ok = h_ == INVALID_HANDLE_VALUE || ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The attributes a copy may be given back; the others are the file system's to say.
constexpr DWORD Settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
    | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;

// Opens the name itself, never what a link or junction there leads to; a folder too.
HANDLE openName(const Path &path, DWORD access)
{
    return ::CreateFileW(win::systemPath(path).c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file's identity on its volume, which a new file at the same name does not share.
struct Identity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    DWORD attributes = 0;
    qint64 size = 0;
    bool sameFile(const Identity &other) const
    {
        return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
    }
};

bool identityOf(HANDLE h, Identity &out)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info))
        return false;
    out = Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.dwFileAttributes,
                   qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow)};
    return true;
}

bool missing(DWORD e)
{
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
}

// A missing name from a call that names both paths: the old file is gone, or the new folder is.
[[noreturn]] void failWith(DWORD e, const Path &from)
{
    if (missing(e) && ::GetFileAttributesW(win::systemPath(from).c_str()) == INVALID_FILE_ATTRIBUTES)
        inherited::raise(Cause::FileNotFound);
    throw fromWinError(e);
}

// Removes the file open at `h` (opened with DELETE and FILE_WRITE_ATTRIBUTES): that very file,
// whatever has its name by now. A read-only file loses the mark first, as a move takes it along.
// Returns 0 or the error.
DWORD removeOpen(HANDLE h, DWORD attributes)
{
    FILE_BASIC_INFO basic{};
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    if (readOnly) {
        if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
            return ::GetLastError();
        basic.FileAttributes &= ~DWORD(FILE_ATTRIBUTE_READONLY);
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!::SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic))
            return ::GetLastError();
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (::SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition))
        return 0;
    const DWORD e = ::GetLastError();
    if (readOnly) {
        basic.FileAttributes = attributes;
        ::SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
    }
    return e;
}

// Undoes a copy at `path` that has not become the move: only the file made here, should something
// else have taken the name meanwhile.
void removeMade(const Path &path, const Identity &made)
{
    const Handle h(openName(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES));
    Identity now;
    if (h.valid() && identityOf(h.get(), now) && now.sameFile(made))
        removeOpen(h.get(), now.attributes);
}

// The last step of a move by copy: the old name goes, but only while it is still the file that was
// copied (`copied`); otherwise, or when it cannot be removed, the copy at `to` goes instead.
void removeOriginal(const Path &from, const Identity &copied, const Path &to, const Identity &made,
                    const CopyControl &control)
{
    if (control.faults.beforeSourceGoes)
        control.faults.beforeSourceGoes();
    Handle h(openName(from, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES));
    if (!h.valid()) {
        const DWORD e = ::GetLastError();
        removeMade(to, made);
        if (missing(e))
            inherited::raise(Cause::ReplacedDuringMove);
        throw fromWinError(e);
    }
    Identity now;
    if (!identityOf(h.get(), now) || !now.sameFile(copied)) {
        h.close();
        removeMade(to, made);
        inherited::raise(Cause::ReplacedDuringMove);
    }
    if (const DWORD e = removeOpen(h.get(), now.attributes)) {
        h.close();
        removeMade(to, made);
        throw fromWinError(e);
    }
}

// What the copy's progress routine keeps between its calls.
struct CopyState {
    const CopyControl *control = nullptr;
    qint64 reported = 0;
    bool cancelled = false;
    bool faulted = false;
    DWORD flushError = 0;
};

DWORD CALLBACK copyProgress(LARGE_INTEGER total, LARGE_INTEGER transferred, LARGE_INTEGER streamSize,
                            LARGE_INTEGER streamTransferred, DWORD stream, DWORD reason, HANDLE, HANDLE destination,
                            LPVOID data)
{
    auto &state = *static_cast<CopyState *>(data);
    const CopyControl &control = *state.control;
    if (reason == CALLBACK_STREAM_SWITCH && stream == 1) {
        // Hidden while it is written, so that no listing shows the half-made copy.
        FILE_BASIC_INFO basic{};
        if (::GetFileInformationByHandleEx(destination, FileBasicInfo, &basic, sizeof basic)) {
            basic.FileAttributes = (basic.FileAttributes & ~DWORD(FILE_ATTRIBUTE_NORMAL)) | FILE_ATTRIBUTE_HIDDEN;
            ::SetFileInformationByHandle(destination, FileBasicInfo, &basic, sizeof basic);
        }
    }
    // Each stream whole and on disk before the copy can have its name: the handle that wrote it is
    // only here (a read-only copy could not be opened for writing afterwards).
    if (streamTransferred.QuadPart >= streamSize.QuadPart && !::FlushFileBuffers(destination)) {
        state.flushError = ::GetLastError();
        return PROGRESS_CANCEL;
    }
    const qint64 done = transferred.QuadPart;
    // The tests' full disk or failing device: the write past that many bytes fails.
    if (control.faults.failWritesAfter >= 0 && done > control.faults.failWritesAfter) {
        state.faulted = true;
        return PROGRESS_CANCEL;
    }
    if (control.cancelled && control.cancelled()) {
        state.cancelled = true;
        return PROGRESS_CANCEL;
    }
    constexpr qint64 ReportEvery = qint64(8) << 20;
    if (done > state.reported && (done - state.reported >= ReportEvery || done >= total.QuadPart)) {
        state.reported = done;
        if (control.progress)
            control.progress(done, total.QuadPart);
    }
    return PROGRESS_CONTINUE;
}

// A name of its own beside `to`, hidden (leading dot) like the POSIX one.
Path hiddenNameFor(const Path &to)
{
    const Path base = to.mid(to.lastIndexOf('/') + 1);
    return joinPath(parentFolder(to),
                    "." + base.left(200) + ".dravina-"
                        + QByteArray::number(QRandomGenerator::global()->generate(), 36));
}

} // namespace

// Of the tests' faults only failWritesAfter and beforeSourceGoes apply here: the others choose
// among POSIX ways of naming the copy (unnamed file, RENAME_NOREPLACE, a hard link), and Windows
// has the one way of a hidden name and MoveFileExW.
void moveByCopy(const Path &from, const Path &to, const CopyControl &control)
{
    const QuietDrives quiet;
    Identity source;
    {
        const Handle h(openName(from, FILE_READ_ATTRIBUTES));
        if (!h.valid())
            failWith(::GetLastError(), from);
        if (!identityOf(h.get(), source))
            throw lastWinError();
    }
    if (source.attributes & FILE_ATTRIBUTE_DIRECTORY)
        inherited::raise(Cause::FolderNotFile);
    const bool link = source.attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    // A name already taken is refused before any byte is copied (and again, at the naming).
    if (::GetFileAttributesW(win::systemPath(to).c_str()) != INVALID_FILE_ATTRIBUTES)
        inherited::raise(Cause::FileExists);

    CopyState state;
    state.control = &control;
    Path hidden;
    for (int attempt = 0;; ++attempt) {
        hidden = hiddenNameFor(to);
        const DWORD flags = COPY_FILE_FAIL_IF_EXISTS | (link ? COPY_FILE_COPY_SYMLINK : 0);
        if (::CopyFileExW(win::systemPath(from).c_str(), win::systemPath(hidden).c_str(), copyProgress, &state, nullptr,
                          flags))
            break;
        const DWORD e = ::GetLastError();
        if ((e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) && attempt < 100)
            continue; // someone else's name: not ours to remove
        // Whatever the copy had written goes (a cancelled one removes its own).
        ::DeleteFileW(win::systemPath(hidden).c_str());
        if (state.faulted)
            inherited::raise(control.faults.failWith == CopyControl::Faults::Kind::DeviceIo ? Cause::DeviceIo
                                                                                            : Cause::DiskFull);
        if (state.flushError != 0)
            throw fromWinError(state.flushError);
        if (state.cancelled || e == ERROR_REQUEST_ABORTED)
            inherited::raise(Cause::Cancelled);
        failWith(e, from);
    }

    // From here up to the naming a failure or a cancel removes the copy.
    Identity made;
    DWORD e = 0;
    {
        Handle out(openName(hidden, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES));
        if (!out.valid() || !identityOf(out.get(), made)) {
            e = ::GetLastError();
        } else {
            // The original's own attributes, no longer hidden.
            FILE_BASIC_INFO basic{};
            if (!::GetFileInformationByHandleEx(out.get(), FileBasicInfo, &basic, sizeof basic))
                e = ::GetLastError();
            basic.FileAttributes = source.attributes & Settable;
            if (basic.FileAttributes == 0)
                basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            if (e == 0 && !::SetFileInformationByHandle(out.get(), FileBasicInfo, &basic, sizeof basic))
                e = ::GetLastError();
        }
        if (!out.close() && e == 0)
            e = ::GetLastError();
    }
    // A copy routine that never called back (Wine's) still gets its last report and its faults.
    if (e == 0 && control.faults.failWritesAfter >= 0 && made.size > control.faults.failWritesAfter)
        state.faulted = true;
    if (e == 0 && !state.faulted && made.size > state.reported && control.progress) {
        state.reported = made.size;
        control.progress(made.size, made.size);
    }
    if (e == 0 && control.cancelled && control.cancelled())
        e = ERROR_CANCELLED;
    // Never MOVEFILE_REPLACE_EXISTING: a name taken meanwhile fails the naming.
    if (e == 0 && !state.faulted
        && !::MoveFileExW(win::systemPath(hidden).c_str(), win::systemPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
        e = ::GetLastError();
    if (e != 0 || state.faulted) {
        removeMade(hidden, made);
        if (state.faulted)
            inherited::raise(control.faults.failWith == CopyControl::Faults::Kind::DeviceIo ? Cause::DeviceIo
                                                                                            : Cause::DiskFull);
        if (e == ERROR_CANCELLED)
            inherited::raise(Cause::Cancelled);
        failWith(e, from);
    }
    removeOriginal(from, source, to, made, control);
}

bool renameInPlace(const Path &from, const Path &to)
{
    if (from.isEmpty())
        inherited::raise(Cause::FileNotFound);
    if (to.isEmpty())
        inherited::raise(inherited::err::BadFileName);
    const QuietDrives quiet;
    // MoveFileExW takes a name onto itself as done; the name is taken, as everywhere else. A
    // change of case alone is a rename and goes through.
    if (win::systemPath(from) == win::systemPath(to)) {
        if (::GetFileAttributesW(win::systemPath(from).c_str()) == INVALID_FILE_ATTRIBUTES)
            failWith(::GetLastError(), from);
        inherited::raise(Cause::FileExists);
    }
    // No MOVEFILE_COPY_ALLOWED: across volumes the copy is moveByCopy's, with its checks.
    if (::MoveFileExW(win::systemPath(from).c_str(), win::systemPath(to).c_str(), 0))
        return true;
    const DWORD e = ::GetLastError();
    if (e == ERROR_NOT_SAME_DEVICE)
        return false;
    failWith(e, from);
}

void renameNoReplace(const Path &from, const Path &to, const CopyControl &control)
{
    if (!renameInPlace(from, to))
        moveByCopy(from, to, control);
}

void writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const std::wstring name =
        win::systemPath(win::fromWide(reinterpret_cast<const wchar_t *>(path.utf16()), size_t(path.size())));
    // The file is open to its owner alone (and the system, for backups), whatever its folder
    // passes on: a new one from its making, one already there once it is known to be a file.
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
    PSECURITY_DESCRIPTOR made = nullptr;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FA;;;SY)", SDDL_REVISION_1, &made,
                                                               nullptr))
        security.lpSecurityDescriptor = made;
    const std::unique_ptr<void, HLOCAL (*)(HLOCAL)> descriptor(made, ::LocalFree);
    // The name itself, never where a link there leads; nobody else may write meanwhile.
    Handle h(::CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | WRITE_DAC, FILE_SHARE_READ, &security,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const DWORD openError = ::GetLastError(); // ERROR_ALREADY_EXISTS when it opened one there
    if (!h.valid()) {
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (openError == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES
            && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            inherited::raise(Cause::FolderNotFile);
        throw fromWinError(openError);
    }
    Identity seen;
    if (!identityOf(h.get(), seen))
        throw lastWinError();
    if (seen.attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        inherited::raise(Cause::IsSymbolicLink);
    if (seen.attributes & FILE_ATTRIBUTE_DIRECTORY)
        inherited::raise(Cause::FolderNotFile);
    if (::GetFileType(h.get()) != FILE_TYPE_DISK)
        inherited::raise(Cause::NotAFile);
    if (openError == ERROR_ALREADY_EXISTS && descriptor
        && !::SetKernelObjectSecurity(h.get(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                      descriptor.get()))
        throw lastWinError();
    // Emptied only now that it is open and known to be a file.
    DWORD e = 0;
    if (!::SetEndOfFile(h.get()))
        e = ::GetLastError();
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (e == 0 && left > 0) {
        DWORD written = 0;
        const DWORD want = DWORD(qMin<qint64>(left, qint64(1) << 30));
        if (!::WriteFile(h.get(), data, want, &written, nullptr))
            e = ::GetLastError();
        data += written;
        left -= written;
    }
    if (!h.close() && e == 0)
        e = ::GetLastError();
    if (e != 0)
        throw fromWinError(e);
}

namespace {

// The attributes of what `path` leads to, following links; false with GetLastError() set.
bool followedAttributes(const Path &path, DWORD &attributes, qint64 &size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    const std::wstring name = win::systemPath(path);
    if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data))
        return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // No access asked: only the attributes of the target are read.
        const Handle h(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (!h.valid() || !::GetFileInformationByHandle(h.get(), &info))
            return false;
        attributes = info.dwFileAttributes;
        size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
        return true;
    }
    attributes = data.dwFileAttributes;
    size = qint64((quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return true;
}

} // namespace

void requireOpenableFile(const Path &path)
{
    if (path.isEmpty())
        inherited::raise(Cause::FileNotFound);
    const QuietDrives quiet;
    DWORD attributes = 0;
    qint64 size = 0;
    if (!followedAttributes(path, attributes, size)) {
        const DWORD e = ::GetLastError();
        if (!missing(e))
            throw fromWinError(e);
        // The name itself may be there: a link that leads nowhere.
        const DWORD own = ::GetFileAttributesW(win::systemPath(path).c_str());
        inherited::raise(own != INVALID_FILE_ATTRIBUTES ? Cause::DanglingLink : Cause::FileNotFound);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        inherited::raise(Cause::FolderNotFile);
}

std::optional<FileFacts> fileFacts(const Path &path)
{
    const QuietDrives quiet;
    DWORD attributes = 0;
    qint64 size = 0;
    if (!followedAttributes(path, attributes, size)) {
        const DWORD e = ::GetLastError();
        if (missing(e))
            return std::nullopt;
        throw fromWinError(e);
    }
    const bool regular = !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return FileFacts{regular, regular ? size : 0};
}

} // namespace fs
