#pragma once
// A long job of the "Elenco" menu (a walk that reads every file's facts, a file written or read),
// run off the window's thread so that the window goes on answering. After half a second a
// progress dialog says how far it is and offers "Annulla", which stops it at once.
#include "fs/tree_walk.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace reports {

class ReportJob : public QObject {
    Q_OBJECT
public:
    // What the job does on its own thread: it walks with `control` (whose `stop` the cancel sets),
    // and answers with what the window does with its result, on the window's thread.
    using Work = std::function<std::function<void()>(fs::WalkControl &control)>;

    // `title` names the job in its progress dialog. The job deletes itself once over.
    ReportJob(QWidget *owner, QString title, Work work);
    ~ReportJob() override;
    void start();
    // Stops the job: its answer never comes, and finished(false) is emitted.
    void cancel();
    bool isRunning() const { return running_; }
    static constexpr int ShowProgressAfterMs = 500;

signals:
    // The job is over: true when its answer was delivered.
    void finished(bool delivered);

private:
    struct State;
    void poll();
    void end();

    QPointer<QWidget> owner_;
    QString title_;
    Work work_;
    std::shared_ptr<State> state_;
    QTimer poll_;
    QElapsedTimer clock_;
    QPointer<QProgressDialog> progress_;
    bool running_ = false;
};

} // namespace reports
