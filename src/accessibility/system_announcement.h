#pragma once
#include <QString>

class QWidget;

namespace accessibility {

// Says a message through the system's own screen-reader interface where it has one apart from
// Qt's accessibility events: on Windows, a UI Automation notification raised on the window
// (UiaRaiseNotificationEvent, "action completed", the most recent one the one that counts). Where
// that call is missing, `shownIn`, the label that shows the message, becomes a polite live region
// and says it changed. On other systems it does nothing: the announcer's notification object is
// the announcement there.
void sayThroughSystem(QWidget *window, QWidget *shownIn, const QString &message);

// For tests: behave as a Windows without UiaRaiseNotificationEvent.
void setNotificationCallMissing(bool missing);

} // namespace accessibility
