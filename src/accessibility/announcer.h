#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

namespace accessibility {

// Says a message to the screen reader without moving the focus. Qt 6.4 has no announcement of
// its own; Orca 43 speaks an object of role Notification when it is shown (its onShowingChanged
// speaks the role and the name, and keeps the message in its notification history), so the
// announcer is such an object, with no window of its own, and each message shows it again.
// On Windows the message is also raised as a UI Automation notification on the window
// (accessibility/system_announcement.h), which is what NVDA, JAWS and Narrator say; there Qt passes no
// such object on. A message is said a moment after it is given: the listing view reports the
// selection the same action made when it next paints, and Orca's "selected" would otherwise cut
// the message short.
class Announcer : public QObject {
    Q_OBJECT
public:
    explicit Announcer(QWidget *owner);
    QWidget *owner() const;
    QString message() const { return message_; }
    // `shownIn` is the control that shows the message, if one does.
    void say(const QString &message, QWidget *shownIn = nullptr);

    // The announcer of `owner` (made at the first message) says `message`.
    static void announce(QWidget *owner, const QString &message, QWidget *shownIn = nullptr);

    // How long a message waits; a newer one given meanwhile takes its place.
    static constexpr int delayMs = 300;

private:
    void show();

    QString message_;
    QPointer<QWidget> shownIn_;
    QTimer timer_;
};

} // namespace accessibility
