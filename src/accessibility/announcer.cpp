/*
 * Holds one pending message per owner and says it after a single-shot delay. Each say() stores the
 * message and restarts the timer, so only the latest message is said. When the timer fires, show()
 * raises an ObjectShow event for the announcer itself. When a screen reader is active, it also
 * passes the message on to the system announcement. Announcers are found among the owner's direct
 * children and made on first use.
 */
#include "accessibility/announcer.h"
#include "inherited/accessibility_events.h"
#include "accessibility/system_announcement.h"

#include <QWidget>

namespace accessibility {

Announcer::Announcer(QWidget *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("announcer"));
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, &Announcer::show);
}

QWidget *Announcer::owner() const
{
    return static_cast<QWidget *>(parent());
}

// The message is stored before the listening check, so the name that assistive technologies read
// always follows the latest message.
void Announcer::say(const QString &message, QWidget *shownIn)
{
    message_ = message;
    shownIn_ = shownIn;
    if (!inherited::accessibilityListening() || message.isEmpty())
        return;
    timer_.start();
}

void Announcer::show()
{
    QAccessibleEvent ev(this, QAccessible::ObjectShow);
    inherited::notifyAccessibility(&ev);
    // Only to a screen reader that is there: the tests' event sink stands for none.
    if (QAccessible::isActive())
        sayThroughSystem(owner(), shownIn_, message_);
}

void Announcer::announce(QWidget *owner, const QString &message, QWidget *shownIn)
{
    // Only a direct child counts, so an announcer belonging to a child widget is not reused. A new
    // one is parented to the owner and lives as long as it does.
    auto *announcer = owner->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer)
        announcer = new Announcer(owner);
    announcer->say(message, shownIn);
}

} // namespace accessibility
