#pragma once
#include "inherited/errors.h"

namespace fs {

// The error for a failed system call whose errno was `errnoValue`: the number that fits, and
// its text; where the number alone hides what happened (EROFS and EPERM are both 70), the
// system's reason follows in brackets, in Italian.
inherited::DvfError fromErrno(int errnoValue);

} // namespace fs
