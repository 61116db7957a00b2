#pragma once
#include <QAccessible>

namespace inherited {

// The program's own accessibility events all go through notifyAccessibility(): to the platform's
// assistive technology, or to a sink where the platform has none (the offscreen platform of the
// tests and benchmarks cannot be made active). accessibilityListening() says whether anybody
// receives them, so that no work is done for events nobody reads.
using AccessibilityEventSink = void (*)(QAccessibleEvent *event);
void setAccessibilityEventSink(AccessibilityEventSink sink);
bool accessibilityListening();
void notifyAccessibility(QAccessibleEvent *event);

} // namespace inherited
