/*
 * Turns Win32 error codes into the program's errors. causeOfWinError is a plain table from codes
 * to causes, and several codes often share one cause. fromWinError answers two codes with a fixed
 * error number before it looks in the table, and passes any code the table lacks to systemError,
 * whose text keeps the number. QuietDrives sets the thread's error mode for as long as it lives
 * and then puts the earlier mode back.
 */
#include "fs/winerror_win.h"

#include <windows.h>

namespace fs {

using inherited::Cause;

// A code that is not listed gives nothing, so a caller can tell an unknown code from a mapped one.
std::optional<Cause> causeOfWinError(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return Cause::FileNotFound;
    case ERROR_PATH_NOT_FOUND: return Cause::PathNotFound;
    case ERROR_INVALID_DRIVE: return Cause::NoDevice;
    // Both codes end as FileExists, which rowOf turns into the file-exists error number.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return Cause::FileExists;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Cause::SharingViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Cause::DiskFull;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE: return Cause::NoMedium;
    // All three become Cancelled, which is shown as the user-interrupt error.
    case ERROR_REQUEST_ABORTED:
    case ERROR_CANCELLED:
    case ERROR_OPERATION_ABORTED: return Cause::Cancelled;
    case ERROR_NOT_SAME_DEVICE: return Cause::CrossDevice;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return Cause::OutOfMemory;
    // A share that is missing or has gone: as a file system that does not answer, so that the
    // window looks for its start folder off that share.
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_DEV_NOT_EXIST: return Cause::NoAnswer;
    case ERROR_WRITE_PROTECT: return Cause::ReadOnlyFileSystem;
    case ERROR_DIR_NOT_EMPTY: return Cause::FolderNotEmpty;
    case ERROR_INVALID_PARAMETER: return Cause::InvalidArgument;
    case ERROR_FILENAME_EXCED_RANGE: return Cause::NameTooLong;
    case ERROR_DIRECTORY: return Cause::PathPartNotAFolder;
    case ERROR_CANT_RESOLVE_FILENAME: return Cause::TooManyLinkLevels;
    case ERROR_BUSY: return Cause::Busy;
    case ERROR_TOO_MANY_OPEN_FILES: return Cause::TooManyOpenFiles;
    case ERROR_INVALID_HANDLE: return Cause::BadHandle;
    case ERROR_CALL_NOT_IMPLEMENTED: return Cause::NotImplemented;
    case ERROR_NOT_SUPPORTED: return Cause::NotSupported;
    case ERROR_SEM_TIMEOUT: return Cause::TimedOut;
    case ERROR_PRIVILEGE_NOT_HELD: return Cause::NotPermitted;
    case ERROR_LOGON_FAILURE:
    case ERROR_ACCOUNT_RESTRICTION:
    case ERROR_PASSWORD_EXPIRED: return Cause::LogonFailure;
    case 225: // ERROR_VIRUS_INFECTED, which MinGW's headers lack
    case 226: return Cause::BlockedByAntivirus; // ERROR_VIRUS_DELETED
    case ERROR_CANT_ACCESS_FILE: return Cause::CannotReach;
    case ERROR_NOT_A_REPARSE_POINT:
    case ERROR_INVALID_REPARSE_DATA:
    case ERROR_REPARSE_TAG_INVALID:
    case ERROR_REPARSE_TAG_MISMATCH:
    case ERROR_SYMLINK_NOT_SUPPORTED: return Cause::BadReparsePoint;
    case ERROR_ENCRYPTION_FAILED:
    case ERROR_DECRYPTION_FAILED:
    case ERROR_FILE_ENCRYPTED:
    case ERROR_NO_RECOVERY_POLICY:
    case ERROR_NO_EFS:
    case ERROR_WRONG_EFS:
    case ERROR_NO_USER_KEYS: return Cause::Encryption;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return Cause::DeviceIo;
    default: return std::nullopt;
    }
}

inherited::DvfError fromWinError(unsigned long code)
{
    using namespace inherited;
    // Windows' own programs have always shown a denied path as error 75, and a file another
    // program holds (sharing, lock) as 70: the table's AccessDenied row is the POSIX one, 70.
    if (code == ERROR_ACCESS_DENIED)
        return DvfError(err::PathFileAccess, describe(err::PathFileAccess));
    // Like the access-denied case, this is built from the number alone and gets no Cause.
    if (code == ERROR_INVALID_NAME)
        return DvfError(err::BadFileName, describe(err::BadFileName));
    if (const std::optional<Cause> cause = causeOfWinError(code))
        return errorFor(*cause);
    // A code the table lacks ends as a generic path or file access error whose text carries the
    // code, such as "(errore di sistema 1234)".
    return systemError(int(code));
}

inherited::DvfError lastWinError()
{
    // GetLastError must be read before any other Win32 call on this thread overwrites it, so this
    // belongs right after the call that failed.
    return fromWinError(::GetLastError());
}

QuietDrives::QuietDrives()
{
    DWORD previous = 0;
    // SetThreadErrorMode returns zero on failure. The earlier mode is then not known, so set_
    // stays false and the destructor restores nothing.
    set_ = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    // It is kept as unsigned long, so the header can declare it without windows.h.
    previous_ = previous;
}

QuietDrives::~QuietDrives()
{
    if (set_)
        ::SetThreadErrorMode(DWORD(previous_), nullptr);
}

} // namespace fs
