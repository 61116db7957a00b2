/*
 * Maps each POSIX errno a file operation meets to one inherited::Cause, and builds the error from
 * that cause. An errno with no cause of its own becomes a system error carrying the raw value
 * instead.
 */
#include "fs/errno_unix.h"

#include <cerrno>

namespace fs {

using inherited::Cause;

Cause causeOfErrno(int e, bool *known)
{
    // Set first and cleared only in the default case, so a caller passing null just gets
    // Cause::Unexpected for unknown values.
    if (known)
        *known = true;
    switch (e) {
    case ENOENT: return Cause::PathNotFound;
    case EEXIST: return Cause::FileExists;
    case EACCES: return Cause::AccessDenied;
    case ENOSPC: return Cause::DiskFull;
    case EIO: return Cause::DeviceIo;
    // ECANCELED is how the copy loop reports a cancel, so it maps to Cancelled rather than to a
    // failure.
    case ECANCELED: return Cause::Cancelled;
    case EPERM: return Cause::NotPermitted;
    case EROFS: return Cause::ReadOnlyFileSystem;
    case ENOTEMPTY: return Cause::FolderNotEmpty;
    case EINVAL: return Cause::InvalidArgument;
    case ENAMETOOLONG: return Cause::NameTooLong;
    case EDQUOT: return Cause::QuotaExceeded;
    case ENOTDIR: return Cause::PathPartNotAFolder;
    case EISDIR: return Cause::IsAFolder;
    case ELOOP: return Cause::TooManyLinkLevels;
    case EBUSY: return Cause::Busy;
    case ETXTBSY: return Cause::ProgramInUse;
    case EMLINK: return Cause::TooManyLinks;
    case EXDEV: return Cause::CrossDevice;
    case EFBIG: return Cause::FileTooLarge;
    case EMFILE:
    case ENFILE: return Cause::TooManyOpenFiles;
    case ENOMEM: return Cause::OutOfMemory;
    case EAGAIN: return Cause::TryAgain;
    case EINTR: return Cause::Interrupted;
    case EBADF: return Cause::BadHandle;
    case ENOSYS: return Cause::NotImplemented;
    case EOPNOTSUPP: return Cause::NotSupported;
    case ENODEV: return Cause::NoDevice;
    case ENXIO: return Cause::NoDeviceOrAddress;
    case ENOMEDIUM: return Cause::NoMedium;
    case ESTALE: return Cause::StaleHandle;
    case ENOTCONN: return Cause::NotConnected;
    case ETIMEDOUT: return Cause::TimedOut;
    default:
        if (known)
            *known = false;
        return Cause::Unexpected;
    }
}

inherited::DvfError fromErrno(int e)
{
    bool known = false;
    const Cause cause = causeOfErrno(e, &known);
    // Cause::Unexpected is never turned into an error here: an unlisted errno goes to
    // systemError(e), so its number is kept.
    return known ? inherited::errorFor(cause) : inherited::systemError(e);
}

} // namespace fs
