#pragma once
#include <QString>
#include <exception>

namespace inherited {

// The one error type of the program's own controls and file operations: an error number
// in the style the user knows from the original program, and an Italian description.
class DvfError : public std::exception {
public:
    DvfError(int number, QString description) : number_(number), description_(std::move(description)) {}
    int number() const noexcept { return number_; }
    const QString &description() const noexcept { return description_; }
    const char *what() const noexcept override { return "DvfError"; }

private:
    int number_;
    QString description_;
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
} // namespace err

// The Italian text for one of the numbers above.
QString describe(int number);
// `number` with its text, and `detail` in brackets after it.
DvfError errorWithDetail(int number, const QString &detail);
[[noreturn]] void raise(int number);

} // namespace inherited
