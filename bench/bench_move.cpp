// A move across file systems as the window runs it: a file (1.5 GB by default) moved from the
// disk to a memory file system through the rename dialog, while a 10 ms timer ticks on the
// window's thread. Prints the longest gap between two ticks (the window's worst wait), the move's
// time and throughput, and `cp` and `mv` of the same file between the same two file systems beside it.
// Usage: bench_move [SIZE_MB [DISK_FOLDER [MEMORY_FOLDER [RUNS]]]]
// (defaults: 1536, the current folder, /dev/shm, 3).
#include "file_actions/form2.h"
#include "fs/file_ops.h"
#include "text/shown_name.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

void makeFile(const QByteArray &path, qint64 megabytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(size_t(1) << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char(i * 31 + i / 4093);
    for (qint64 i = 0; i < megabytes; ++i)
        if (::write(fd, block.data(), block.size()) != ssize_t(block.size()))
            qFatal("cannot write the file to move");
    ::fsync(fd);
    ::close(fd);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1536;
    const QByteArray disk = argc > 2 ? QByteArray(argv[2]) : QByteArray(".");
    const QByteArray memory = argc > 3 ? QByteArray(argv[3]) : QByteArray("/dev/shm");
    const int runs = argc > 4 ? QByteArray(argv[4]).toInt() : 3;
    const QByteArray from = disk + "/bench_move.bin";
    const QByteArray to = memory + "/bench_move.bin";
    ::unlink(to.constData());
    makeFile(from, megabytes);

    std::vector<double> cpMs, mvMs, moveMs, copyMs, gaps;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(QStringLiteral("cp"), {QFile::decodeName(from), QFile::decodeName(to)}) != 0)
            qFatal("cp failed");
        cpMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        ::unlink(to.constData());
        // mv does what the window does: the copy, then the source removed.
        clock.restart();
        if (QProcess::execute(QStringLiteral("mv"), {QFile::decodeName(from), QFile::decodeName(to)}) != 0)
            qFatal("mv failed");
        mvMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        fs::renameNoReplace(to, from);

        QWidget owner;
        Form2 dialog(&owner);
        dialog.SourcePath = from;
        dialog.Text1->Tag = text::shownName(from);
        dialog.Text1->setText(text::shownName(to));
        dialog.show();
        qint64 lastTick = 0, worst = 0;
        QElapsedTimer ticks;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = ticks.nsecsElapsed();
            worst = std::max(worst, now - lastTick);
            lastTick = now;
        });
        bool done = false;
        QObject::connect(&dialog, &Form2::renamed, [&] { done = true; });
        ticks.start();
        timer.start(10);
        clock.restart();
        dialog.Command1_Click();
        while (dialog.moving())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        moveMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        timer.stop();
        gaps.push_back(double(worst) / 1e6);
        if (!done)
            qFatal("the move failed: %s", qPrintable(dialog.windowTitle()));
        // Back to the disk, outside the measure; then once more without the window, to time the
        // copy alone (to its last byte) apart from the source's removal.
        fs::renameNoReplace(to, from);
        fs::CopyControl control;
        clock.restart();
        control.progress = [&](qint64 done, qint64 total) {
            if (done == total)
                copyMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        };
        fs::moveByCopy(from, to, control);
        fs::renameNoReplace(to, from);
    }
    ::unlink(from.constData());
    const double mb = double(megabytes);
    std::printf("file %lld MB, %d runs, medians\n", megabytes, runs);
    std::printf("cp:   %8.1f ms  %7.1f MB/s\n", median(cpMs), mb / median(cpMs) * 1000);
    std::printf("mv:   %8.1f ms  %7.1f MB/s\n", median(mvMs), mb / median(mvMs) * 1000);
    std::printf("move: %8.1f ms  %7.1f MB/s  (%.2f x cp, %.2f x mv)\n", median(moveMs), mb / median(moveMs) * 1000,
                median(cpMs) / median(moveMs), median(mvMs) / median(moveMs));
    std::printf("copy alone: %8.1f ms  %7.1f MB/s  (%.2f x cp)\n", median(copyMs), mb / median(copyMs) * 1000,
                median(cpMs) / median(copyMs));
    std::printf("longest gap between 10 ms ticks during the move: %.1f ms (worst run %.1f ms)\n", median(gaps),
                *std::max_element(gaps.begin(), gaps.end()));
    return 0;
}
