#pragma once
#include "fs/paths.h"
#include "inherited/errors.h"

#include <QFuture>
#include <QObject>
#include <memory>
#include <optional>

namespace file_actions {

// A move across file systems, run off the window's thread: the window keeps repainting and
// answering while the bytes are copied. Reports its progress and its end with signals, on the
// thread that made it.
class MoveJob : public QObject {
    Q_OBJECT
public:
    MoveJob(fs::Path from, fs::Path to, QObject *parent = nullptr);
    // Cancels a move still running, without waiting: it cleans up on its own thread.
    ~MoveJob() override;

    // `pauseAfterFirstPiece`: the copy waits after its first piece until resume() or cancel(), a
    // move held half done for as long as a test looks at it.
    void start(bool pauseAfterFirstPiece = false);
    // Asks the copy to stop. Until the copy has its new name, what was copied is removed and the
    // source kept (finished() then says error 18); after that the move ends as done.
    void cancel();
    void resume();
    bool isRunning() const { return running_; }
    const fs::Path &source() const { return from_; }
    const fs::Path &target() const { return to_; }

signals:
    // Bytes copied so far, of the file's size; at most four times a second.
    void progress(qint64 done, qint64 total);
    // The move is over: no error, or why it failed (error 18 when cancelled).
    void finished(const std::optional<inherited::DvfError> &error);

private:
    struct State;
    fs::Path from_;
    fs::Path to_;
    bool running_ = false;
    std::shared_ptr<State> state_; // shared with the work, which may outlive this object
    QFuture<void> future_;
};

} // namespace file_actions
