#include "fs/paths.h"
#include "fs/wide_win.h"
#include "fs/winerror_win.h"

#include <windows.h>

#include <shellapi.h>

namespace fs {

namespace {

bool separator(char c)
{
    return c == '/' || c == '\\';
}

bool letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

qsizetype rootLength(const Path &path)
{
    // "C:/..."; "C:" and "C:x" are on the drive, below its current folder (see normalFolder).
    if (path.size() >= 2 && letter(path[0]) && path[1] == ':')
        return path.size() > 2 && separator(path[2]) ? 3 : 2;
    // "//server/share/...": the share is the root; "//server" alone is no folder.
    if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        qsizetype i = 2;
        for (int part = 0; part < 2; ++part) {
            while (i < path.size() && !separator(path[i]))
                ++i;
            if (part == 0 && i < path.size())
                ++i;
        }
        return i < path.size() ? i + 1 : i;
    }
    return 0;
}

Path inProgramForm(const Path &path)
{
    Path out = path;
    out.replace('\\', '/'); // no Windows name holds a backslash
    // One spelling of a drive, the system's own ("C:"), so that a folder's drive is found by its text.
    if (rootLength(out) >= 2 && out[1] == ':' && out[0] >= 'a' && out[0] <= 'z')
        out[0] = char(out[0] - 'a' + 'A');
    return out;
}

Path currentFolderOfDrive(const Path &drive)
{
    // The system keeps a current folder per drive; "C:" alone names it. Only the drive is asked:
    // the names that follow are joined by their text, so none loses a trailing dot or blank.
    const std::wstring wide = win::toWide(drive.left(2));
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(wide.c_str(), DWORD(buf.size()), buf.data(), nullptr);
        if (n == 0)
            return inProgramForm(drive.left(2)) + '/';
        if (n < buf.size())
            return inProgramForm(win::fromSystemPath(buf.data(), n));
        buf.resize(n);
    }
}

Path systemRoot()
{
    wchar_t buf[MAX_PATH];
    const UINT n = ::GetSystemWindowsDirectoryW(buf, MAX_PATH);
    if (n >= 3 && n < MAX_PATH && buf[1] == L':')
        return inProgramForm(win::fromWide(buf, 2)) + '/';
    return "C:/";
}

Path pathOf(const QString &text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    // Typed or shown with "\" as Windows writes paths: the program's form has "/".
    return inProgramForm(win::fromWide(reinterpret_cast<const wchar_t *>(text.utf16()), size_t(text.size())));
}

QString textOf(const Path &path)
{
    const std::wstring wide = win::toWide(path);
    return QString::fromWCharArray(wide.data(), qsizetype(wide.size()));
}

QList<QByteArray> programArguments(int, char *[])
{
    QList<QByteArray> arguments;
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments.append(win::fromWide(wide[i], wcslen(wide[i])));
    ::LocalFree(wide);
    return arguments;
}

Path currentFolder()
{
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetCurrentDirectoryW(DWORD(buf.size()), buf.data());
        if (n == 0)
            throw lastWinError();
        if (n < buf.size())
            return win::fromSystemPath(buf.data(), n);
        buf.resize(n); // n counts the terminating zero when the buffer was too small
    }
}

bool setCurrentFolder(const Path &folder)
{
    if (folder.isEmpty())
        return false;
    const QuietDrives quiet;
    // Without "\\?\": the current folder does not take one.
    auto plain = [](const Path &path) {
        std::wstring wide = win::toWide(path);
        for (wchar_t &c : wide)
            if (c == L'/')
                c = L'\\';
        return wide;
    };
    Path before;
    try {
        before = currentFolder();
    } catch (const inherited::DvfError &) {
    }
    if (!::SetCurrentDirectoryW(plain(folder).c_str()))
        return false;
    // The system strips a trailing dot or blank from the names it is given: "C:/x/foo." would
    // enter "C:/x/foo". Only the folder asked for will do.
    try {
        const Path now = currentFolder();
        if (isWithin(now, folder) && isWithin(folder, now))
            return true;
    } catch (const inherited::DvfError &) {
    }
    if (!before.isEmpty())
        ::SetCurrentDirectoryW(plain(before).c_str());
    return false;
}

} // namespace fs
