#pragma once
// What the two readers of a folder on Windows share (folder_read_win.cpp, tree_walk_win.cpp).
#include <windows.h>

namespace fs::win {

// A search of FindFirstFileExW, closed however the scope ends.
struct FindHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    FindHandle() = default;
    FindHandle(const FindHandle &) = delete;
    FindHandle &operator=(const FindHandle &) = delete;
    ~FindHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::FindClose(handle);
    }
};

// "." and "..", which every search finds and no listing shows.
inline bool dotOrDotDot(const wchar_t *name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

} // namespace fs::win
