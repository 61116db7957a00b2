/*
 * Keeps one process-wide sink pointer. While it is set, it takes every event instead of Qt and
 * counts as a listener; otherwise Qt's state decides.
 */
#include "inherited/accessibility_events.h"

namespace inherited {

namespace {
AccessibilityEventSink eventSink = nullptr;
}

void setAccessibilityEventSink(AccessibilityEventSink sink)
{
    eventSink = sink;
}

bool accessibilityListening()
{
    return eventSink || QAccessible::isActive();
}

void notifyAccessibility(QAccessibleEvent *event)
{
    if (eventSink)
        eventSink(event);
    else
        QAccessible::updateAccessibility(event);
}

} // namespace inherited
