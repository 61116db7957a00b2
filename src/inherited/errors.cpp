/*
 * Builds the program's errors: a number, an Italian message made from that number's text, and the
 * cause when the error was made from one. rowOf maps each cause to a number and an optional
 * detail, and withDetail adds that detail in brackets after describe()'s text. errorFor and
 * raise(Cause) serve causes, while raise(int) and systemError serve a bare number or a system
 * code. Many causes share a number, so the detail and the kept cause are what tell them apart.
 */
#include "inherited/errors.h"

namespace inherited {

namespace {

// One row of the cause table: the error number shown and the detail added in brackets.
struct CauseRow {
    int number;
    const char *detail; // UTF-8; empty when the number's text says it all
};

CauseRow rowOf(Cause cause)
{
    // The switch has no default, so a compiler that warns on unhandled enumerators can flag a
    // cause added without a row.
    switch (cause) {
    case Cause::FileNotFound: return {err::FileNotFound, ""};
    case Cause::PathNotFound: return {err::PathNotFound, ""};
    case Cause::FileExists: return {err::FileExists, ""};
    // AccessDenied takes the permission-denied number. fromWinError never reaches this row for
    // Win32's access-denied code.
    case Cause::AccessDenied: return {err::PermissionDenied, ""};
    case Cause::DiskFull: return {err::DiskFull, ""};
    case Cause::DeviceIo: return {err::DeviceIo, ""};
    case Cause::Cancelled: return {err::UserInterrupt, ""};
    // NotPermitted, ReadOnlyFileSystem, SharingViolation, LogonFailure and others share this
    // number with AccessDenied, and only their detail differs.
    case Cause::NotPermitted: return {err::PermissionDenied, "operazione non permessa"};
    case Cause::ReadOnlyFileSystem: return {err::PermissionDenied, "file system di sola lettura"};
    case Cause::FolderNotEmpty: return {err::FileExists, "la cartella non è vuota"};
    case Cause::InvalidArgument: return {err::BadFileName, "argomento non valido"};
    case Cause::NameTooLong: return {err::BadFileName, "nome troppo lungo"};
    case Cause::QuotaExceeded: return {err::DiskFull, "quota del disco superata"};
    case Cause::PathPartNotAFolder: return {err::PathNotFound, "una parte del percorso non è una cartella"};
    case Cause::IsAFolder: return {err::PathFileAccess, "è una cartella"};
    case Cause::TooManyLinkLevels: return {err::PathFileAccess, "troppi livelli di collegamenti simbolici"};
    case Cause::Busy: return {err::PathFileAccess, "risorsa occupata"};
    case Cause::ProgramInUse: return {err::PathFileAccess, "file eseguibile in uso"};
    case Cause::TooManyLinks: return {err::PathFileAccess, "troppi collegamenti"};
    case Cause::CrossDevice: return {err::PathFileAccess, "collegamento tra file system diversi"};
    case Cause::FileTooLarge: return {err::PathFileAccess, "file troppo grande"};
    case Cause::TooManyOpenFiles: return {err::TooManyFiles, "troppi file aperti"};
    case Cause::OutOfMemory: return {err::OutOfMemory, "memoria insufficiente"};
    case Cause::TryAgain: return {err::PathFileAccess, "risorsa temporaneamente non disponibile"};
    case Cause::Interrupted: return {err::PathFileAccess, "chiamata interrotta"};
    case Cause::BadHandle: return {err::PathFileAccess, "descrittore di file non valido"};
    case Cause::NotImplemented: return {err::PathFileAccess, "funzione non disponibile"};
    case Cause::NotSupported: return {err::PathFileAccess, "operazione non supportata"};
    case Cause::NoDevice: return {err::DeviceUnavailable, "periferica inesistente"};
    case Cause::NoDeviceOrAddress: return {err::DeviceUnavailable, "periferica o indirizzo inesistente"};
    case Cause::NoMedium: return {err::DeviceUnavailable, "nessun supporto nella periferica"};
    case Cause::StaleHandle: return {err::DeviceUnavailable, "handle di file non più valido"};
    case Cause::NotConnected: return {err::PathFileAccess, "non connesso"};
    case Cause::TimedOut: return {err::PathFileAccess, "tempo scaduto"};
    case Cause::SharingViolation: return {err::PermissionDenied, "il file è in uso da un altro programma"};
    case Cause::LogonFailure: return {err::PermissionDenied, "nome utente o password non accettati dalla condivisione"};
    case Cause::BlockedByAntivirus: return {err::PermissionDenied, "il file è stato bloccato dall'antivirus"};
    case Cause::CannotReach: return {err::PathFileAccess, "il sistema non riesce a raggiungere il file"};
    case Cause::BadReparsePoint: return {err::PathFileAccess, "collegamento o punto di reparse non valido"};
    case Cause::Encryption: return {err::PermissionDenied, "il file è cifrato e non si può leggere o cifrare qui"};
    case Cause::IsPipe: return {err::PathFileAccess, "è una pipe con nome (FIFO), non un file"};
    case Cause::IsSocket: return {err::PathFileAccess, "è un socket, non un file"};
    case Cause::IsCharacterDevice: return {err::PathFileAccess, "è una periferica a caratteri, non un file"};
    case Cause::IsBlockDevice: return {err::PathFileAccess, "è una periferica a blocchi, non un file"};
    case Cause::FolderNotFile: return {err::PathFileAccess, "è una cartella, non un file"};
    case Cause::IsSymbolicLink: return {err::PathFileAccess, "è un collegamento simbolico"};
    case Cause::NotAFile: return {err::PathFileAccess, "non è un file"};
    case Cause::DanglingLink: return {err::FileNotFound, "il collegamento simbolico non porta a nessun file"};
    case Cause::ReplacedDuringMove: return {err::PathFileAccess, "il file è stato sostituito durante lo spostamento"};
    case Cause::ChangedDuringMove: return {err::PathFileAccess, "il file è stato modificato durante lo spostamento"};
    case Cause::SourceKeptUnidentified:
        return {err::PathFileAccess,
                "copia eseguita, ma l'originale non è stato rimosso: il file system non permette di riconoscerlo"};
    case Cause::SourceGoneDuringMove:
        return {err::PathFileAccess,
                "file spostato, ma l'originale era già stato rimosso da un altro programma durante lo spostamento"};
    case Cause::StoreTooLarge: return {err::PathFileAccess, "il file supera 1 MB"};
    case Cause::StoreUnreadable: return {err::PathFileAccess, "il file non è una configurazione leggibile"};
    // With no detail, a volume that does not answer is shown with the device-unavailable text
    // alone.
    case Cause::NoAnswer: return {err::DeviceUnavailable, ""};
    case Cause::Unexpected: return {err::DeviceIo, "errore imprevisto"};
    }
    // Reached only for a value that no case names, such as an integer cast to Cause; it gives a
    // generic access error with no detail.
    return {err::PathFileAccess, ""};
}

// For NameTooLong this gives BadFileName with "Nome o numero di file non valido (nome troppo
// lungo)". An empty detail leaves describe()'s text bare.
DvfError withDetail(int number, const QString &detail, std::optional<Cause> cause = std::nullopt)
{
    if (detail.isEmpty())
        return DvfError(number, describe(number), cause);
    return DvfError(number, describe(number) + QStringLiteral(" (") + detail + u')', cause);
}

} // namespace

QString describe(int number)
{
    // A number with no text of its own still gets one: 123 gives "Errore 123".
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
    case err::PrinterError: return QStringLiteral("Errore della stampante");
    default: return QStringLiteral("Errore %1").arg(number);
    }
}

void raise(int number)
{
    // The error is thrown from a bare number, and no cause is passed.
    throw DvfError(number, describe(number));
}

DvfError errorFor(Cause cause)
{
    const CauseRow row = rowOf(cause);
    // Details are UTF-8 because some hold accented letters, hence fromUtf8. The cause is kept
    // beside the number, so callers can tell apart causes that share it.
    return withDetail(row.number, QString::fromUtf8(row.detail), cause);
}

void raise(Cause cause)
{
    // Throws the same error errorFor returns, with the cause included.
    throw errorFor(cause);
}

DvfError systemError(int systemCode)
{
    // No cause is passed, because the code is known only as a number, which the text keeps.
    return withDetail(err::PathFileAccess, QStringLiteral("errore di sistema %1").arg(systemCode));
}

} // namespace inherited
