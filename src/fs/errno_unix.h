#pragma once
// The one place where a POSIX errno becomes one of the causes of inherited/errors.h.
#include "inherited/errors.h"

namespace fs {

inherited::Cause causeOfErrno(int errnoValue, bool *known = nullptr);
// The error for a failed system call whose errno was `errnoValue`.
inherited::DvfError fromErrno(int errnoValue);

} // namespace fs
