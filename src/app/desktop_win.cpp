#include "app/desktop.h"

#include <QDesktopServices>

#include <cstring>
#include <string>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace app {

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// A block of global memory holding `bytes`, as the clipboard takes it; null when none is left.
HGLOBAL globalCopy(const void *bytes, size_t size)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    void *at = ::GlobalLock(block);
    memcpy(at, bytes, size);
    ::GlobalUnlock(block);
    return block;
}

} // namespace

// The shell opens files and folders (in Explorer) by their wide path: a file: URL would reach it
// through UTF-8, which has no form for a lone surrogate. Web pages go by their URL.
bool RealDesktop::openUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return QDesktopServices::openUrl(url);
    const QString path = shellPath(url);
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    // No SEE_MASK_FLAG_NO_UI: a file with no program gets Windows' own "Apri con" chooser.
    run.fMask = SEE_MASK_NOASYNC;
    run.lpFile = wide(path);
    run.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&run) != FALSE;
}

bool putFilesOnClipboard(const QList<QByteArray> &paths)
{
    // DROPFILES, then each wide path ended by a null, then one more null for the list.
    std::wstring list;
    for (const QByteArray &p : paths) {
        const QString path = shellPath(fileUrl(p));
        list.append(wide(path), size_t(path.size()));
        list.push_back(L'\0');
    }
    list.push_back(L'\0');
    std::string drop(sizeof(DROPFILES) + list.size() * sizeof(wchar_t), '\0');
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    memcpy(drop.data(), &header, sizeof header);
    memcpy(drop.data() + sizeof header, list.data(), list.size() * sizeof(wchar_t));
    // Explorer pastes them as a copy only when the clipboard says so; without it a paste may move.
    const DWORD copy = DROPEFFECT_COPY;

    // The clipboard belongs to a window while it is written; one of its own, gone at the end (the
    // data stays: none of it is rendered late).
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    bool opened = false;
    // Another program may hold the clipboard for a moment.
    for (int attempt = 0; attempt < 20 && !(opened = ::OpenClipboard(owner)); ++attempt)
        ::Sleep(10);
    bool ok = false;
    if (opened && ::EmptyClipboard()) {
        HGLOBAL files = globalCopy(drop.data(), drop.size());
        HGLOBAL effect = globalCopy(&copy, sizeof copy);
        // What the clipboard takes is its own; the rest is freed here.
        if (files && effect && ::SetClipboardData(CF_HDROP, files)) {
            files = nullptr;
            if (::SetClipboardData(::RegisterClipboardFormatW(L"Preferred DropEffect"), effect)) {
                effect = nullptr;
                ok = true;
            }
        }
        if (files)
            ::GlobalFree(files);
        if (effect)
            ::GlobalFree(effect);
        if (!ok) // files without the word copy: a paste could move them
            ::EmptyClipboard();
    }
    if (opened)
        ::CloseClipboard();
    if (owner)
        ::DestroyWindow(owner);
    return ok;
}

} // namespace app
