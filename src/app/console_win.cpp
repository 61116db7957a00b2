#include "app/console.h"

#include <algorithm>
#include <windows.h>

namespace app {

namespace {

bool writeTo(HANDLE h, const QString &text)
{
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    if (::GetConsoleMode(h, &mode)) {
        // A console shows UTF-16 whatever its code page, and starts a new line at "\n".
        DWORD written = 0;
        return ::WriteConsoleW(h, text.utf16(), DWORD(text.size()), &written, nullptr) != 0;
    }
    // A pipe or a file: the bytes a console program of this system would have written.
    QByteArray bytes = text.toLocal8Bit();
    bytes.replace("\n", "\r\n");
    DWORD written = 0;
    return ::WriteFile(h, bytes.constData(), DWORD(bytes.size()), &written, nullptr) != 0;
}

} // namespace

bool writeOutput(QByteArrayView bytes)
{
    const HANDLE h = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    if (::GetConsoleMode(h, &mode)) {
        const QString text = QString::fromUtf8(bytes);
        DWORD written = 0;
        return ::WriteConsoleW(h, text.utf16(), DWORD(text.size()), &written, nullptr) != 0;
    }
    // A pipe or a file: the bytes themselves, whole.
    qsizetype at = 0;
    while (at < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - at, 1 << 20));
        if (!::WriteFile(h, bytes.data() + at, chunk, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return true;
}

bool flushOutput()
{
    return true; // nothing is held back: every piece went to the handle
}

void answerCommandLine(Stream stream, const QString &text)
{
    const DWORD which = stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    if (writeTo(::GetStdHandle(which), text))
        return;
    // Typed in a console: the answer goes there, after the prompt the shell has already shown
    // (it does not wait for a window program).
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool shown = writeTo(console, QStringLiteral("\n") + text);
        if (console != INVALID_HANDLE_VALUE)
            ::CloseHandle(console);
        ::FreeConsole();
        if (shown)
            return;
    }
    // Started without a console (the Start menu, Explorer): a message box says it.
    QString boxed = text.trimmed();
    ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(boxed.utf16()), L"Dravina Files",
                  MB_OK | (stream == Stream::Out ? MB_ICONINFORMATION : MB_ICONERROR));
}

} // namespace app
