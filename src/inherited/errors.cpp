#include "inherited/errors.h"

namespace inherited {

QString describe(int number)
{
    switch (number) {
    case err::UserInterrupt: return QStringLiteral("Interruzione da parte dell'utente");
    case err::OutOfMemory: return QStringLiteral("Memoria esaurita");
    case err::BadFileName: return QStringLiteral("Nome o numero di file non valido");
    case err::FileNotFound: return QStringLiteral("Impossibile trovare il file");
    case err::DeviceIo: return QStringLiteral("Errore di I/O della periferica");
    case err::FileExists: return QStringLiteral("File già esistente");
    case err::DiskFull: return QStringLiteral("Disco pieno");
    case err::TooManyFiles: return QStringLiteral("Troppi file");
    case err::DeviceUnavailable: return QStringLiteral("Periferica non disponibile");
    case err::PermissionDenied: return QStringLiteral("Autorizzazione negata");
    case err::PathFileAccess: return QStringLiteral("Errore di accesso al percorso o al file");
    case err::PathNotFound: return QStringLiteral("Impossibile trovare il percorso");
    case err::InvalidPropertyValue: return QStringLiteral("Valore della proprietà non valido");
    default: return QStringLiteral("Errore %1").arg(number);
    }
}

void raise(int number)
{
    throw DvfError(number, describe(number));
}

DvfError errorWithDetail(int number, const QString &detail)
{
    if (detail.isEmpty())
        return DvfError(number, describe(number));
    return DvfError(number, describe(number) + QStringLiteral(" (") + detail + u')');
}

} // namespace inherited
