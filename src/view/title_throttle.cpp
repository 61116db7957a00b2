/*
 * Each title call stores latest_; push() shows it and restarts shown_, so the one pending timer
 * shows whatever title came last.
 */
#include "view/title_throttle.h"

#include <QWidget>

namespace view {

TitleThrottle::TitleThrottle(QWidget *window) : QObject(window), window_(window)
{
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &TitleThrottle::push);
}

void TitleThrottle::set(const QString &title)
{
    latest_ = title;
    // Example: 10 ms after a push, the timer starts for the remaining 6 ms; later calls only
    // replace latest_.
    if (!shown_.isValid() || shown_.elapsed() >= FrameMs)
        push();
    else if (!later_.isActive())
        later_.start(int(FrameMs - shown_.elapsed()));
}

void TitleThrottle::setNow(const QString &title)
{
    latest_ = title;
    push();
}

void TitleThrottle::push()
{
    later_.stop();
    window_->setWindowTitle(latest_);
    shown_.start();
}

} // namespace view
