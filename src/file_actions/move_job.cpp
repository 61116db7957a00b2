#include "file_actions/move_job.h"
#include "fs/file_ops.h"

#include <QMetaObject>
#include <QPointer>

namespace file_actions {

MoveJob::MoveJob(QByteArray from, QByteArray to, QObject *parent)
    : QObject(parent), from_(std::move(from)), to_(std::move(to))
{
}

MoveJob::~MoveJob()
{
    cancelAndWait();
}

void MoveJob::start()
{
    running_ = true;
    clock_.start();
    worker_ = std::thread([this] {
        std::optional<inherited::DvfError> error;
        fs::CopyControl control;
        control.cancelled = &cancelled_;
        control.progress = [this](qint64 done, qint64 total) {
            // A few reports a second are enough for a progress bar, and the window's queue stays short.
            const qint64 now = clock_.elapsed();
            if (done < total && now - lastReport_.load() < 250)
                return;
            lastReport_ = now;
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        };
        try {
            fs::moveByCopy(from_, to_, control);
        } catch (const inherited::DvfError &e) {
            error = e;
        } catch (const std::exception &e) {
            error = inherited::errorWithDetail(inherited::err::DeviceIo, QString::fromLocal8Bit(e.what()));
        }
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                if (worker_.joinable())
                    worker_.join();
                running_ = false;
                emit finished(error);
            },
            Qt::QueuedConnection);
    });
}

void MoveJob::cancelAndWait()
{
    cancelled_ = true;
    if (worker_.joinable())
        worker_.join();
    running_ = false;
}

} // namespace file_actions
