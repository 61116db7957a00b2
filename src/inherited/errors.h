#pragma once
#include <QString>
#include <exception>
#include <optional>

namespace inherited {

// The one error type of the program's own controls and file operations: an error number
// in the style the user knows from the original program, and an Italian description.
enum class Cause;

class DvfError : public std::exception {
public:
    DvfError(int number, QString description, std::optional<Cause> cause = std::nullopt)
        : number_(number), description_(std::move(description)), cause_(cause)
    {
    }
    int number() const noexcept { return number_; }
    const QString &description() const noexcept { return description_; }
    // The row of the table of causes it was made from, when it was.
    std::optional<Cause> cause() const noexcept { return cause_; }
    const char *what() const noexcept override { return "DvfError"; }

private:
    int number_;
    QString description_;
    std::optional<Cause> cause_;
};

namespace err {
constexpr int UserInterrupt = 18;
constexpr int OutOfMemory = 7;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DeviceIo = 57;
constexpr int FileExists = 58;
constexpr int DiskFull = 61;
constexpr int TooManyFiles = 67;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidPropertyValue = 380;
constexpr int PrinterError = 482;
} // namespace err

// Why something failed, one row each in the table of errors.cpp, which gives the number the user
// sees and, where the number alone hides what happened, the Italian words that follow it in
// brackets. Every failure of the file system and of the stored configuration is one of these; each
// system maps its own error codes to them in one place.
enum class Cause {
    // The number's own text says it all.
    FileNotFound,
    PathNotFound,
    FileExists,
    AccessDenied,
    DiskFull,
    DeviceIo,
    Cancelled,
    // The system's reasons.
    NotPermitted,
    ReadOnlyFileSystem,
    FolderNotEmpty,
    InvalidArgument,
    NameTooLong,
    QuotaExceeded,
    PathPartNotAFolder,
    IsAFolder,
    TooManyLinkLevels,
    Busy,
    ProgramInUse,
    TooManyLinks,
    CrossDevice,
    FileTooLarge,
    TooManyOpenFiles,
    OutOfMemory,
    TryAgain,
    Interrupted,
    BadHandle,
    NotImplemented,
    NotSupported,
    NoDevice,
    NoDeviceOrAddress,
    NoMedium,
    StaleHandle,
    NotConnected,
    TimedOut,
    SharingViolation,
    LogonFailure,
    BlockedByAntivirus,
    CannotReach,
    BadReparsePoint,
    Encryption,
    // What a name is, when an action needs a regular file.
    IsPipe,
    IsSocket,
    IsCharacterDevice,
    IsBlockDevice,
    FolderNotFile,
    IsSymbolicLink,
    NotAFile,
    DanglingLink,
    ReplacedDuringMove,
    ChangedDuringMove,
    // A move whose copy is made but whose original stays: the file system gives nothing that tells
    // the original from a file put in its place meanwhile.
    SourceKeptUnidentified,
    // A move whose copy is named but whose original had already been removed by someone else:
    // the copy is the file now.
    SourceGoneDuringMove,
    // The stored configuration.
    StoreTooLarge,
    StoreUnreadable,
    // A file system that did not answer in time (a network share whose server has gone).
    NoAnswer,
    // What the program did not foresee (an exception of the library, say): never its English text.
    Unexpected,
};

// The error for `cause`. `systemCode` is the system's own code for a cause the table does not
// know (SystemError), shown as a number.
DvfError errorFor(Cause cause);
[[noreturn]] void raise(Cause cause);
// A system error code no row of the table stands for, on every system: error 75, with the code.
DvfError systemError(int systemCode);

// The Italian text for one of the numbers above.
QString describe(int number);
[[noreturn]] void raise(int number);

} // namespace inherited
