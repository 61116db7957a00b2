#pragma once
#include "inherited/errors.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace file_actions {

// A move across file systems, run off the window's thread: the window keeps repainting and
// answering while the bytes are copied. Reports its progress and its end with signals, on the
// thread that made it.
class MoveJob : public QObject {
    Q_OBJECT
public:
    MoveJob(QByteArray from, QByteArray to, QObject *parent = nullptr);
    // Cancels a move still running and waits for it to clean up.
    ~MoveJob() override;

    void start();
    // Asks the copy to stop; it removes what it copied and keeps the source. finished() follows.
    void cancel() { cancelled_ = true; }
    // Cancels and waits until the copy has cleaned up (finished() is then not raised).
    void cancelAndWait();
    bool isRunning() const { return running_; }
    const QByteArray &source() const { return from_; }
    const QByteArray &target() const { return to_; }

signals:
    // Bytes copied so far, of the file's size; at most four times a second.
    void progress(qint64 done, qint64 total);
    // The move is over: no error, or why it failed (error 18 when cancelled).
    void finished(const std::optional<inherited::DvfError> &error);

private:
    QByteArray from_;
    QByteArray to_;
    std::atomic<bool> cancelled_{false};
    std::atomic<qint64> lastReport_{-1000};
    bool running_ = false;
    std::thread worker_;
    QElapsedTimer clock_;
};

} // namespace file_actions
