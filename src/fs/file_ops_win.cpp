#include "fs/file_ops.h"
#include "fs/file_ops_primitives.h"
#include "fs/file_ops_testing.h"
#include "fs/paths.h"
#include "fs/wide_win.h"
#include "fs/winerror_win.h"
#include "inherited/errors.h"

#include <QRandomGenerator>
#include <windows.h>

#include <cstring>
#include <memory>
#include <sddl.h>
#include <utility>
#include <vector>

namespace fs {

using inherited::Cause;

namespace {

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    Handle &operator=(Handle &&other) noexcept
    {
        if (this != &other) {
            close();
            h_ = std::exchange(other.h_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    // Gives the handle up without closing it.
    HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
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

// What a move knows of a file from its handle: its kind, its identity (FileIdInfo's volume serial
// and 128-bit id; the 64-bit index of GetFileInformationByHandle is not unique on ReFS and is
// reused on FAT), and what changes when it is written. False with GetLastError() set.
bool moveFactsOf(HANDLE h, const seams::Faults &faults, detail::Facts &facts, BY_HANDLE_FILE_INFORMATION &info)
{
    if (!::GetFileInformationByHandle(h, &info))
        return false;
    using detail::Kind;
    facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder
        : (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)    ? Kind::SymbolicLink
                                                                    : Kind::Regular;
    facts.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    facts.identity.state = QByteArray::number(facts.size) + ':'
        + QByteArray::number((quint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    facts.identity.file.clear();
    FILE_ID_INFO id{};
    // An id of zeros is a file system's way of having none.
    static constexpr FILE_ID_128 none{};
    if (!faults.noFileIds && ::GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)
        && std::memcmp(&id.FileId, &none, sizeof none) != 0)
        facts.identity.file = QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
    return true;
}

class WinSource : public detail::Source {
public:
    explicit WinSource(const detail::Move &move)
    {
        const Handle h(openName(move.from, FILE_READ_ATTRIBUTES));
        if (!h.valid())
            failWith(::GetLastError(), move.from);
        if (!moveFactsOf(h.get(), move.faults, seen_, info_))
            throw lastWinError();
    }
    // CopyFileExW opens the file by its name itself: what is copied is what has the name then,
    // and the original goes only if that is still the file seen here, unchanged.
    detail::Facts open() override { return seen_; }
    const BY_HANDLE_FILE_INFORMATION &info() const { return info_; }

private:
    // First: quiet for every call of the move, from the first.
    const QuietDrives quiet_;
    BY_HANDLE_FILE_INFORMATION info_{};
};

// What the copy's progress routine keeps between its calls.
struct CopyState {
    const CopyControl *control = nullptr;
    const seams::Faults *faults = nullptr;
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
    const seams::Faults &faults = *state.faults;
    if (reason == CALLBACK_STREAM_SWITCH && stream == 1) {
        // Hidden while it is written, so that no listing shows the half-made copy.
        FILE_BASIC_INFO basic{};
        if (::GetFileInformationByHandleEx(destination, FileBasicInfo, &basic, sizeof basic)) {
            basic.FileAttributes = (basic.FileAttributes & ~DWORD(FILE_ATTRIBUTE_NORMAL)) | FILE_ATTRIBUTE_HIDDEN;
            ::SetFileInformationByHandle(destination, FileBasicInfo, &basic, sizeof basic);
        }
    }
    // Each stream whole and on disk before the copy can have its name: the handle that wrote it is
    // only here.
    if (streamTransferred.QuadPart >= streamSize.QuadPart) {
        if (!::FlushFileBuffers(destination)) {
            state.flushError = ::GetLastError();
            return PROGRESS_CANCEL;
        }
        if (faults.streamFlushed)
            faults.streamFlushed(streamSize.QuadPart);
    }
    const qint64 done = transferred.QuadPart;
    // The tests' full disk or failing device: the write past that many bytes fails.
    if (faults.failWritesAfter >= 0 && done > faults.failWritesAfter) {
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

// A file copied the way CopyFileExW copies one on Windows, as seen by its progress routine: the
// switch to the first stream, then a call after each piece; a cancel from the routine removes the
// copy, as CopyFileExW does. Wine's CopyFileExW never calls the routine: this lets the tests run
// it. Returns 0 or the error CopyFileExW would leave; a write that fails (the tests'
// failWritesAfter) leaves its partial copy, which the move must remove.
DWORD copyCallingProgress(const Path &from, const Path &to, CopyState &state)
{
    const Handle in(::CreateFileW(win::systemPath(from).c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!in.valid() || !::GetFileSizeEx(in.get(), &size))
        return ::GetLastError();
    Handle out(::CreateFileW(win::systemPath(to).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.valid())
        return ::GetLastError();
    const auto call = [&](DWORD reason, qint64 done) {
        LARGE_INTEGER d;
        d.QuadPart = done;
        return copyProgress(size, d, size, d, 1, reason, in.get(), out.get(), &state);
    };
    const auto stopped = [&](DWORD answer) -> DWORD {
        if (answer == PROGRESS_CANCEL) {
            FILE_DISPOSITION_INFO disposition{TRUE};
            ::SetFileInformationByHandle(out.get(), FileDispositionInfo, &disposition, sizeof disposition);
        }
        return ERROR_REQUEST_ABORTED;
    };
    if (const DWORD answer = call(CALLBACK_STREAM_SWITCH, 0); answer != PROGRESS_CONTINUE)
        return stopped(answer);
    const seams::Faults &faults = *state.faults;
    std::vector<char> piece(size_t(1) << 20);
    qint64 done = 0;
    while (done < size.QuadPart) {
        DWORD got = 0;
        if (!::ReadFile(in.get(), piece.data(), DWORD(qMin<qint64>(qint64(piece.size()), size.QuadPart - done)), &got,
                        nullptr))
            return ::GetLastError();
        if (got == 0)
            break;
        if (faults.failWritesAfter >= 0 && done + got > faults.failWritesAfter)
            return faults.failWith == seams::Faults::Kind::DeviceIo ? ERROR_IO_DEVICE : ERROR_DISK_FULL;
        DWORD put = 0;
        if (!::WriteFile(out.get(), piece.data(), got, &put, nullptr))
            return ::GetLastError();
        done += got;
        if (const DWORD answer = call(CALLBACK_CHUNK_FINISHED, done); answer != PROGRESS_CONTINUE)
            return stopped(answer);
    }
    return 0;
}

// The copy under a hidden name beside the target, held open from the moment the copy is done:
// until it is named it is removed by that handle, which reaches it whatever the file system can
// tell of it; after, the same handle takes it back.
class WinPendingCopy : public detail::PendingCopy {
public:
    WinPendingCopy(const WinSource &source, const detail::Move &move) : source_(source), move_(move) {}
    ~WinPendingCopy() override
    {
        write_.close();
        if (!named_)
            removeHeld();
    }

    void copyContent()
    {
        const CopyControl &control = move_.control;
        const seams::Faults &faults = move_.faults;
        const bool link = source_.seen().kind == detail::Kind::SymbolicLink;
        CopyState state;
        state.control = &control;
        state.faults = &faults;
        Path hidden;
        for (int attempt = 0;; ++attempt) {
            hidden = detail::hiddenNameFor(move_.to);
            DWORD e = 0;
            if (faults.progressRoutineCalled && !link) {
                e = copyCallingProgress(move_.from, hidden, state);
            } else {
                const DWORD flags = COPY_FILE_FAIL_IF_EXISTS | (link ? COPY_FILE_COPY_SYMLINK : 0);
                if (!::CopyFileExW(win::systemPath(move_.from).c_str(), win::systemPath(hidden).c_str(), copyProgress,
                                   &state, nullptr, flags))
                    e = ::GetLastError();
            }
            if (e == 0)
                break;
            if ((e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) && attempt < 100)
                continue; // someone else's name: not ours to remove
            // Whatever the copy had written goes (a cancelled one removes its own).
            ::DeleteFileW(win::systemPath(hidden).c_str());
            raiseFault(state);
            if (state.flushError != 0)
                throw fromWinError(state.flushError);
            if (state.cancelled || e == ERROR_REQUEST_ABORTED)
                inherited::raise(Cause::Cancelled);
            failWith(e, move_.from);
        }
        held_ = Handle(openName(hidden, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES));
        if (!held_.valid()) {
            const DWORD e = ::GetLastError();
            ::DeleteFileW(win::systemPath(hidden).c_str());
            throw fromWinError(e);
        }
        hidden_ = hidden;
        // Hidden from here on, whatever the routine could do; and not read-only (the original's mark,
        // which CopyFileExW copies) until the original's attributes come back as the move keeps
        // them, so that a handle that may flush it can be had.
        if (const DWORD e = setAttributes(FILE_ATTRIBUTE_HIDDEN))
            throw fromWinError(e);
        detail::Facts made;
        BY_HANDLE_FILE_INFORMATION info;
        if (!moveFactsOf(held_.get(), faults, made, info))
            throw lastWinError();
        made_ = made.identity;
        if (!link) {
            write_ = Handle(openName(hidden, GENERIC_WRITE));
            if (!write_.valid())
                throw lastWinError();
        }
        // A copy routine that never called back (Wine's) still gets its last report and its faults.
        if (faults.failWritesAfter >= 0 && made.size > faults.failWritesAfter)
            state.faulted = true;
        raiseFault(state);
        if (made.size > state.reported && control.progress) {
            state.reported = made.size;
            control.progress(made.size, made.size);
        }
    }

    void keep(detail::Keep what) override
    {
        using detail::Keep;
        switch (what) {
        case Keep::Owner: // a new file's, as any the mover makes
        case Keep::ExtendedAttributes: // CopyFileExW copies them with the streams
            return;
        case Keep::Permissions: {
            // The original's own attributes, no longer hidden.
            DWORD attributes = source_.info().dwFileAttributes & Settable;
            if (attributes == 0)
                attributes = FILE_ATTRIBUTE_NORMAL;
            if (const DWORD e = setAttributes(attributes))
                throw fromWinError(e);
            return;
        }
        case Keep::Times: {
            FILE_BASIC_INFO basic{};
            const BY_HANDLE_FILE_INFORMATION &info = source_.info();
            const auto time = [](const FILETIME &t) {
                LARGE_INTEGER v;
                v.LowPart = t.dwLowDateTime;
                v.HighPart = LONG(t.dwHighDateTime);
                return v;
            };
            basic.CreationTime = time(info.ftCreationTime);
            basic.LastAccessTime = time(info.ftLastAccessTime);
            basic.LastWriteTime = time(info.ftLastWriteTime);
            if (!::SetFileInformationByHandle(held_.get(), FileBasicInfo, &basic, sizeof basic))
                throw lastWinError();
            return;
        }
        case Keep::Flush:
            // The routine flushed each stream where it was called; Wine's is not.
            if (write_.valid() && !::FlushFileBuffers(write_.get()))
                throw lastWinError();
            if (!write_.close())
                throw lastWinError();
            return;
        }
    }

    void name() override
    {
        // Never MOVEFILE_REPLACE_EXISTING: a name taken meanwhile fails the naming.
        if (!::MoveFileExW(win::systemPath(hidden_).c_str(), win::systemPath(move_.to).c_str(), MOVEFILE_WRITE_THROUGH))
            failWith(::GetLastError(), move_.from);
        named_ = true;
    }

    void finish() override
    {
        if (!write_.close())
            throw lastWinError();
    }

    // By the new name when that is still the copy, as far as the file system tells (the identity it
    // had under its hidden name: Wine no longer finds the volume of a handle whose name has changed,
    // and deletes a file through the name it had when the handle was opened). Otherwise by the
    // handle, which reaches the copy under whatever name it has now.
    void takeBack() noexcept override
    {
        const Handle h(openName(move_.to, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES));
        detail::Facts named;
        BY_HANDLE_FILE_INFORMATION info;
        if (h.valid() && moveFactsOf(h.get(), move_.faults, named, info) && named.identity.sameFile(made_)
            && removeOpen(h.get(), info.dwFileAttributes) == 0) {
            held_.close();
            return;
        }
        removeHeld();
    }

private:
    void raiseFault(const CopyState &state) const
    {
        if (state.faulted)
            inherited::raise(move_.faults.failWith == seams::Faults::Kind::DeviceIo ? Cause::DeviceIo
                                                                                    : Cause::DiskFull);
    }

    // Returns 0 or the error.
    DWORD setAttributes(DWORD attributes)
    {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = attributes;
        return ::SetFileInformationByHandle(held_.get(), FileBasicInfo, &basic, sizeof basic) ? 0 : ::GetLastError();
    }

    void removeHeld() noexcept
    {
        BY_HANDLE_FILE_INFORMATION info;
        if (held_.valid() && ::GetFileInformationByHandle(held_.get(), &info))
            removeOpen(held_.get(), info.dwFileAttributes);
        held_.close();
    }

    const WinSource &source_;
    const detail::Move &move_;
    Handle held_;
    Handle write_;
    Path hidden_;
    detail::Identity made_;
    bool named_ = false;
};

class WinOriginal : public detail::Original {
public:
    WinOriginal(HANDLE h, const detail::Identity &identity, DWORD attributes)
        : h_(h), identity_(identity), attributes_(attributes)
    {
    }
    const detail::Identity &identity() const override { return identity_; }
    void remove() override
    {
        if (const DWORD e = removeOpen(h_.get(), attributes_))
            throw fromWinError(e);
    }

private:
    Handle h_;
    detail::Identity identity_;
    DWORD attributes_;
};

} // namespace

namespace detail {

std::unique_ptr<Source> findSource(const Move &move)
{
    return std::make_unique<WinSource>(move);
}

bool nameTaken(const Path &path)
{
    return ::GetFileAttributesW(win::systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::unique_ptr<PendingCopy> copyBeside(Source &source, const Move &move)
{
    auto copy = std::make_unique<WinPendingCopy>(static_cast<const WinSource &>(source), move);
    copy->copyContent();
    return copy;
}

qint64 currentProcess()
{
    return qint64(::GetCurrentProcessId());
}

bool processRuns(qint64 process)
{
    const HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(process));
    if (!h)
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    const bool running = !::GetExitCodeProcess(h, &code) || code == STILL_ACTIVE;
    ::CloseHandle(h);
    return running;
}

void removeStaleCopies(const Path &to)
{
    const std::wstring folder = win::systemPath(parentFolder(to));
    WIN32_FIND_DATAW data;
    const HANDLE find = ::FindFirstFileExW((folder + L"\\.*.dravina-*").c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const QByteArray name = QString::fromWCharArray(data.cFileName).toUtf8();
        const qint64 owner = staleCopyOwner(name);
        if (owner == 0 || owner == currentProcess() || processRuns(owner))
            continue;
        ::DeleteFileW((folder + L"\\" + data.cFileName).c_str());
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
}

std::unique_ptr<Original> holdOriginal(const Move &move)
{
    Handle h(openName(move.from, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES));
    if (!h.valid()) {
        const DWORD e = ::GetLastError();
        if (missing(e))
            return nullptr;
        throw fromWinError(e);
    }
    Facts facts;
    BY_HANDLE_FILE_INFORMATION info;
    if (!moveFactsOf(h.get(), move.faults, facts, info))
        throw lastWinError();
    return std::make_unique<WinOriginal>(h.release(), facts.identity, info.dwFileAttributes);
}

} // namespace detail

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
