// The window over a big tree: the longest it leaves its thread unanswered while a tree is walked
// and listed (the longest gap between two ticks of a 10 ms timer on its thread), how long the
// whole refresh takes, and how long "Annulla" takes to end a walk (from the click to the wait's end,
// the previous listing back in the caption).
// Usage: bench_tree_window FOLDER [CANCEL_AFTER_MS]   (default 200)
#include "quiet_desktop.h"
#include "app/wait_dialog.h"
#include "main_window/form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_tree_window FOLDER [CANCEL_AFTER_MS]\n");
        return 2;
    }
    const QByteArray folder = argv[1];
    const int cancelAfter = argc > 2 ? std::atoi(argv[2]) : 200;
    QuietDesktop desktop;
    Form1::Services s;
    s.desktop = &desktop;
    s.startFolder = folder;
    s.includeSubfolders = true;
    s.waits.deadlineMs = 60000;
    s.waits.slowMs = 50; // the wait dialog, and its "Annulla", early
    auto window = std::make_unique<Form1>(s);
    window->show();
    while (!window->hasListed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        worst = qMax(worst, clock.elapsed() - last);
        last = clock.elapsed();
    });
    // A refresh of the whole tree, walked and listed again.
    for (int run = 0; run < 3; ++run) {
        bool listed = false;
        QObject::connect(
            window.get(), &Form1::listed, window.get(), [&] { listed = true; }, Qt::SingleShotConnection);
        clock.start();
        last = 0;
        worst = 0;
        ticker.start(10);
        window->Command1_Click();
        while (!listed)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worst = qMax(worst, clock.elapsed() - last);
        ticker.stop();
        std::printf("refresh: %lld ms in all, window unanswered at most %lld ms\n",
                    static_cast<long long>(clock.elapsed()), static_cast<long long>(worst));
    }

    // "Annulla" mid-walk: the time from the click to the wait's end.
    for (int run = 0; run < 3; ++run) {
        window->Command1_Click();
        QElapsedTimer sinceStart;
        sinceStart.start();
        while (sinceStart.elapsed() < cancelAfter)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!window->isReading()) {
            std::printf("Annulla: the walk ended before %d ms\n", cancelAfter);
            continue;
        }
        QElapsedTimer stopping;
        stopping.start();
        for (auto *dialog : window->findChildren<app::WaitDialog *>())
            if (dialog->isVisible())
                for (auto *button : dialog->findChildren<QPushButton *>())
                    button->click();
        while (window->isReading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::printf("Annulla after %d ms: the wait ended in %.1f ms\n", cancelAfter, stopping.nsecsElapsed() / 1e6);
    }
    return 0;
}
