/*
 * Turns a failed system call's errno into the program's DvfError in two parts: fromErrno groups
 * errno values under one error number, and reason supplies an Italian text for the detail. Both
 * switch on the same errno, so a number shared by several values can still be told apart by its
 * text. The values whose number already says what happened get an empty detail.
 */
#include "fs/errno_error.h"

#include <cerrno>

namespace fs {

namespace {

// Why a system call failed, for the errno values a file operation meets. The ones that are
// the plain meaning of their number (ENOENT, EEXIST, EACCES, ENOSPC, EIO) need no words.
QString reason(int e)
{
    // The five values on the next cases are the ones fromErrno gives a number of their own, so
    // they return an empty text; any errno not listed falls to the default, which carries the
    // value itself and is never empty.
    switch (e) {
    case ENOENT:
    case EEXIST:
    case EACCES:
    case ENOSPC:
    case EIO: return {};
    case EPERM: return QStringLiteral("operazione non permessa");
    case EROFS: return QStringLiteral("file system di sola lettura");
    case ENOTEMPTY: return QStringLiteral("la cartella non è vuota");
    case EINVAL: return QStringLiteral("argomento non valido");
    case ENAMETOOLONG: return QStringLiteral("nome troppo lungo");
    case EDQUOT: return QStringLiteral("quota del disco superata");
    case ENOTDIR: return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR: return QStringLiteral("è una cartella");
    case ELOOP: return QStringLiteral("troppi livelli di collegamenti simbolici");
    case EBUSY: return QStringLiteral("risorsa occupata");
    case ETXTBSY: return QStringLiteral("file eseguibile in uso");
    case EMLINK: return QStringLiteral("troppi collegamenti");
    case EXDEV: return QStringLiteral("collegamento tra file system diversi");
    case EFBIG: return QStringLiteral("file troppo grande");
    // EMFILE and ENFILE share one text, and fromErrno gives both TooManyFiles, so nothing in the
    // resulting error tells the per-process limit from the system-wide one.
    case EMFILE:
    case ENFILE: return QStringLiteral("troppi file aperti");
    case ENOMEM: return QStringLiteral("memoria insufficiente");
    case EAGAIN: return QStringLiteral("risorsa temporaneamente non disponibile");
    case EINTR: return QStringLiteral("chiamata interrotta");
    case EBADF: return QStringLiteral("descrittore di file non valido");
    case ENOSYS: return QStringLiteral("funzione non disponibile");
    case EOPNOTSUPP: return QStringLiteral("operazione non supportata");
    case ENODEV: return QStringLiteral("periferica inesistente");
    case ENXIO: return QStringLiteral("periferica o indirizzo inesistente");
    case ENOMEDIUM: return QStringLiteral("nessun supporto nella periferica");
    case ESTALE: return QStringLiteral("handle di file non più valido");
    case ENOTCONN: return QStringLiteral("non connesso");
    case ETIMEDOUT: return QStringLiteral("tempo scaduto");
    default: return QStringLiteral("errore di sistema %1").arg(e);
    }
}

} // namespace

inherited::DvfError fromErrno(int e)
{
    int number;
    // Several values share one number: ENOTDIR joins ENOENT, EPERM and EROFS join EACCES. Anything
    // unlisted, such as EBUSY or EXDEV, becomes PathFileAccess and relies on reason's text.
    switch (e) {
    case ENOENT:
    case ENOTDIR: number = inherited::err::PathNotFound; break;
    case EEXIST:
    case ENOTEMPTY: number = inherited::err::FileExists; break;
    case EACCES:
    case EPERM:
    case EROFS: number = inherited::err::PermissionDenied; break;
    case ENAMETOOLONG:
    case EINVAL: number = inherited::err::BadFileName; break;
    case ENOSPC:
    case EDQUOT: number = inherited::err::DiskFull; break;
    case EIO: number = inherited::err::DeviceIo; break;
    case EMFILE:
    case ENFILE: number = inherited::err::TooManyFiles; break;
    case ENOMEM: number = inherited::err::OutOfMemory; break;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ESTALE: number = inherited::err::DeviceUnavailable; break;
    default: number = inherited::err::PathFileAccess; break;
    }
    // For example, EROFS gives PermissionDenied with "file system di sola lettura", while EACCES
    // gives the same number with an empty detail.
    return inherited::errorWithDetail(number, reason(e));
}

} // namespace fs
