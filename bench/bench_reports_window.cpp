// The "Elenco" menu's long jobs in the real window over a tree: "Riepilogo per estensione…",
// "Esporta in CSV…" and "Confronta con un elenco salvato…" (with a saved listing and, when given,
// a saved CSV). For each run of each job: the time from the click to its result (the summary or
// comparison window shown, the CSV file in place), the longest the window's thread went
// unanswered meanwhile (the longest gap between two ticks of a 10 ms timer on it), and the
// longest gap while the result window is closed again. The file dialogs answer at once with the
// paths given here. Each job is started by its menu command, as a click starts it.
// Prints one line a run: "JOB total_ms gap_ms close_gap_ms", then "peak_kb N".
// Usage: bench_reports_window FOLDER CSV_OUT SAVED_LISTING [SAVED_CSV [RUNS]]   (3 runs)
#include "quiet_desktop.h"
#include "main_window/form1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>

namespace {

// The longest gap between two ticks of a 10 ms timer on this thread, from start() on.
class Ticker {
public:
    Ticker()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        clock_.start();
        last_ = 0;
        worst_ = 0;
        timer_.start(10);
    }
    // The longest gap, counting the one up to now.
    qint64 stop()
    {
        tick();
        timer_.stop();
        return worst_;
    }
    qint64 elapsed() const { return clock_.elapsed(); }

private:
    void tick()
    {
        const qint64 now = clock_.elapsed();
        worst_ = qMax(worst_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, worst_ = 0;
};

// Runs the event loop until `done`, asleep between events: on two cores a loop that spins would
// take the time the job's own threads need.
void spinUntil(const std::function<bool()> &done)
{
    QTimer wake;
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Catches the showing of the widget named `name`, without searching the window's children.
class ShownWatch : public QObject {
public:
    explicit ShownWatch(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }
    QPointer<QWidget> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == name_)
            shown = static_cast<QWidget *>(watched);
        return false;
    }

private:
    QString name_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_reports_window FOLDER CSV_OUT SAVED_LISTING [SAVED_CSV [RUNS]]\n");
        return 2;
    }
    const QByteArray folder = argv[1];
    const QString csvOut = QString::fromLocal8Bit(argv[2]);
    const QString savedListing = QString::fromLocal8Bit(argv[3]);
    const QString savedCsv = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 3;

    QuietDesktop desktop;
    QString chosen; // what the next file dialog answers
    Form1::Services s;
    s.desktop = &desktop;
    s.startFolder = folder;
    s.includeSubfolders = true;
    s.waits.deadlineMs = 60000;
    s.fileDialog = [&chosen](QWidget *, bool, const QString &, const QString &, const QString &) { return chosen; };
    auto window = std::make_unique<Form1>(s);
    window->show();
    spinUntil([&] { return window->hasListed(); });
    spinUntil([&] { return !window->isReading(); });

    Ticker ticker;
    // Runs one job from its menu command to its result, then closes the result window; false when
    // no result came or an error box did.
    auto job = [&](const char *name, QAction *command, const char *resultName) {
        std::optional<ShownWatch> watch;
        if (resultName)
            watch.emplace(QString::fromLatin1(resultName));
        ticker.start();
        command->trigger();
        // The job's answer (the result window shown, or the file's outcome said) comes in the same
        // turn of the event loop that ends it.
        spinUntil([&] { return !window->isReporting(); });
        const qint64 total = ticker.elapsed();
        const qint64 gap = ticker.stop();
        if (watch && watch->shown.isNull())
            return false;
        // The result window closed (its data let go of), as the user closes it.
        qint64 closeGap = 0;
        if (watch) {
            QPointer<QWidget> result = watch->shown;
            watch.reset();
            ticker.start();
            if (result) {
                result->close();
                result->deleteLater();
            }
            spinUntil([&] { return result.isNull(); });
            // A moment more, for what the closing leaves to the event loop.
            QElapsedTimer after;
            after.start();
            spinUntil([&] { return after.elapsed() >= 30; });
            closeGap = ticker.stop();
        }
        std::printf("%s %lld %lld %lld\n", name, static_cast<long long>(total), static_cast<long long>(gap),
                    static_cast<long long>(closeGap));
        std::fflush(stdout);
        return desktop.messages == 0;
    };

    bool fine = true;
    for (int run = 0; run < runs && fine; ++run) {
        fine = job("riepilogo", window->Riepilogo, "RiepilogoWindow");
        QFile::remove(csvOut);
        chosen = csvOut;
        fine = fine && job("csv", window->EsportaCsv, nullptr) && QFile::exists(csvOut);
        chosen = savedListing;
        fine = fine && job("confronta-elenco", window->Confronta, "ConfrontoWindow");
        if (!savedCsv.isEmpty()) {
            chosen = savedCsv;
            fine = fine && job("confronta-csv", window->Confronta, "ConfrontoWindow");
        }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_kb %ld\n", usage.ru_maxrss);
    if (!fine)
        std::fprintf(stderr, "bench_reports_window: a job gave no result (%d error boxes)\n", desktop.messages);
    return fine ? 0 : 1;
}
