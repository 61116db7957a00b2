#pragma once
#include <QString>
#include <exception>

namespace platform {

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
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int FileExists = 58;
constexpr int DiskFull = 61;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int DeviceIo = 57;
}

// The Italian text for one of the numbers above.
QString describe(int number);
// An error for a failed system call on `path`; `errnoValue` is the errno of that call.
DvfError fromErrno(int errnoValue, const QString &path = {});
[[noreturn]] void raise(int number);

} // namespace platform
