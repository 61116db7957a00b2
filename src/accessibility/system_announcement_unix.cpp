/*
 * Nothing here speaks through the system, so both calls do nothing.
 */
#include "accessibility/system_announcement.h"

namespace accessibility {

void sayThroughSystem(QWidget *, QWidget *, const QString &) {}

void setNotificationCallMissing(bool) {}

} // namespace accessibility
