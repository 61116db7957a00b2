/*
 * Both calls do nothing here; their arguments are ignored.
 */
#include "view/system_announcement.h"

namespace view {

void sayThroughSystem(QWidget *, QWidget *, const QString &) {}

void setNotificationCallMissing(bool) {}

} // namespace view
