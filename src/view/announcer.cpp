/*
 * Gives each widget one direct child Announcer that raises an ObjectShow accessibility event for
 * itself after a delay; each say restarts the single-shot timer, so a burst of messages ends in
 * one event, sent after the last.
 */
#include "view/announcer.h"
#include "inherited/accessibility_events.h"

#include <QWidget>

namespace view {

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

void Announcer::say(const QString &message)
{
    message_ = message;
    // The message is kept even when nothing listens or it is empty, but no event is scheduled
    // then.
    if (!inherited::accessibilityListening() || message.isEmpty())
        return;
    timer_.start();
}

void Announcer::show()
{
    QAccessibleEvent ev(this, QAccessible::ObjectShow);
    inherited::notifyAccessibility(&ev);
}

void Announcer::announce(QWidget *owner, const QString &message)
{
    // Searching direct children alone means each owner reuses its one announcer instead of gaining
    // another per call.
    auto *announcer = owner->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer)
        announcer = new Announcer(owner);
    announcer->say(message);
}

} // namespace view
