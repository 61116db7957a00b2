/*
 * Gives each of the program's error numbers an Italian description and turns errno values from
 * failed system calls into DvfError. raise and fromErrno both build their error from the same
 * describe text.
 */
#include "platform/errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString describe(int number)
{
    switch (number) {
    case err::BadFileName: return QStringLiteral("Nome o numero di file non valido");
    case err::FileNotFound: return QStringLiteral("Impossibile trovare il file");
    case err::FileExists: return QStringLiteral("File già esistente");
    case err::DiskFull: return QStringLiteral("Disco pieno");
    case err::DeviceUnavailable: return QStringLiteral("Periferica non disponibile");
    case err::PermissionDenied: return QStringLiteral("Autorizzazione negata");
    case err::PathFileAccess: return QStringLiteral("Errore di accesso al percorso o al file");
    case err::PathNotFound: return QStringLiteral("Impossibile trovare il percorso");
    case err::DeviceIo: return QStringLiteral("Errore di I/O della periferica");
    // A number without its own text, such as 99, becomes "Errore 99".
    default: return QStringLiteral("Errore %1").arg(number);
    }
}

void raise(int number)
{
    throw DvfError(number, describe(number));
}

// Only the errno value picks the number. Several errno values share one number, and any value not
// listed falls back to err::PathFileAccess.
DvfError fromErrno(int e, const QString &)
{
    int number;
    switch (e) {
    // ENOENT maps to PathNotFound. Telling a missing file apart from a missing folder is left to
    // the caller.
    case ENOENT: number = err::PathNotFound; break;
    case EEXIST:
    case ENOTEMPTY: number = err::FileExists; break;
    case EACCES:
    case EPERM:
    case EROFS: number = err::PermissionDenied; break;
    case ENAMETOOLONG:
    case EINVAL: number = err::BadFileName; break;
    case ENOSPC:
    case EDQUOT: number = err::DiskFull; break;
    case EIO: number = err::DeviceIo; break;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ESTALE: number = err::DeviceUnavailable; break;
    default: number = err::PathFileAccess; break;
    }
    return DvfError(number, describe(number));
}

} // namespace platform
