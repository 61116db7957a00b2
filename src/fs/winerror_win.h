#pragma once
// The one place where a Win32 error code (GetLastError) becomes one of the causes of
// inherited/errors.h: the Windows twin of errno_unix.h.
#include "inherited/errors.h"

#include <optional>

namespace fs {

// The cause a Win32 error code stands for; nothing for a code no row of the table fits.
std::optional<inherited::Cause> causeOfWinError(unsigned long code);
// The error for a failed Win32 call whose GetLastError() was `code`.
inherited::DvfError fromWinError(unsigned long code);
// The same for the call that has just failed.
inherited::DvfError lastWinError();

// While it lives, a call that reaches a drive without a medium (an empty card reader) fails on this
// thread instead of asking the user in a system dialog.
class QuietDrives {
public:
    QuietDrives();
    ~QuietDrives();
    QuietDrives(const QuietDrives &) = delete;
    QuietDrives &operator=(const QuietDrives &) = delete;

private:
    unsigned long previous_ = 0;
    bool set_ = false;
};

} // namespace fs
