#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace view {

// Hands a window's title to the window system at most once per screen frame, always the latest
// one: a build that names its progress ten thousand times would otherwise spend longer on the
// titles than on the listing, under X11.
class TitleThrottle : public QObject {
public:
    explicit TitleThrottle(QWidget *window);
    static constexpr int FrameMs = 16;

    // The window shows `title` now, or within a frame if it showed another one less than a frame ago.
    void set(const QString &title);
    // The window shows `title` now.
    void setNow(const QString &title);

private:
    void push();
    QWidget *window_;
    QString latest_;
    QElapsedTimer shown_;
    QTimer later_;
};

} // namespace view
