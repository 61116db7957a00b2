// The window over a file system that stops answering: a bindfs mount whose daemon is stopped (as a
// network share whose server has gone). For each case, the window's longest unanswered time: the
// longest gap between two ticks of a 10 ms timer on its thread (or, for the start, the time the
// window took to be made), and how long the case took in all. Needs bindfs and FUSE (as root).
// Usage: bench_dead_share [DEADLINE_MS]   (default: the program's own deadline)
#include "quiet_desktop.h"
#include "file_actions/form2.h"
#include "main_window/form1.h"
#include "navigation/drive_list.h"
#include "view/rich_text_box.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>

namespace {

// The longest gap between ticks while `until` is false (at most `limitMs`).
struct Figures {
    qint64 worstGapMs = 0;
    qint64 totalMs = 0;
};
Figures whileTicking(const std::function<void()> &act, const std::function<bool()> &until, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    Figures f;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        f.worstGapMs = qMax(f.worstGapMs, now - last);
        last = now;
    });
    ticker.start(10);
    act();
    f.worstGapMs = qMax(f.worstGapMs, clock.elapsed() - last); // the action itself
    last = clock.elapsed();
    while (!until() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    f.totalMs = clock.elapsed();
    return f;
}

void print(const char *name, const Figures &f)
{
    std::printf("%-44s %10lld %10lld\n", name, static_cast<long long>(f.worstGapMs), static_cast<long long>(f.totalMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    Form1::Services services;
    QuietDesktop desktop;
    services.desktop = &desktop;
    if (argc > 1)
        services.waits.deadlineMs = QByteArray(argv[1]).toInt();
    const int limit = services.waits.deadlineMs * 3;

    QTemporaryDir dir;
    const QString alive = dir.filePath(QStringLiteral("alive"));
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString share = dir.filePath(QStringLiteral("share"));
    for (const QString &d : {alive, source, share})
        QDir().mkpath(d);
    QFile(source + QStringLiteral("/rete.txt")).open(QIODevice::WriteOnly);
    QFile(alive + QStringLiteral("/qui.txt")).open(QIODevice::WriteOnly);
    if (QProcess::execute(QStringLiteral("bindfs"), {source, share}) != 0) {
        std::fprintf(stderr, "bindfs cannot mount here\n");
        return 1;
    }
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("bindfs .* ") + share + u'$'});
    pgrep.waitForFinished();
    const pid_t daemon = pid_t(pgrep.readAllStandardOutput().trimmed().split('\n').value(0).toInt());
    auto unmount = [&] {
        ::kill(daemon, SIGCONT);
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), share});
    };

    std::printf("deadline %d ms; times in ms\n%-44s %10s %10s\n", services.waits.deadlineMs, "case", "worst gap",
                "in all");
    // A window listing the share while it answers, for the file actions.
    QDir::setCurrent(share);
    auto onShare = std::make_unique<Form1>(services);
    onShare->show();
    ::kill(daemon, SIGSTOP);

    auto messageAfter = [&desktop](int before) { return [&desktop, before] { return desktop.messages > before; }; };
    {
        // Still in the share, which no longer answers: the window is made, then says so.
        const int before = desktop.messages;
        std::unique_ptr<Form1> f;
        print("start in a folder on it",
              whileTicking([&] { f = std::make_unique<Form1>(services); }, messageAfter(before), limit));
    }
    QDir::setCurrent(alive);
    {
        QElapsedTimer clock;
        clock.start();
        Form1 f(services);
        f.show();
        print("start, the dead share mounted elsewhere", {clock.elapsed(), clock.elapsed()});
    }
    QDir::setCurrent(alive);
    Form1 f(services);
    f.show();
    int before = desktop.messages;
    print("enter it from the folder list",
          whileTicking([&] { f.openFolder(QFile::encodeName(share)); }, messageAfter(before), limit));
    {
        Form1::Services withDrive = services;
        withDrive.volumes = [share] { return QList<fs::Volume>{{QStringLiteral("/"), {}}, {share, {}}}; };
        Form1 g(withDrive);
        g.show();
        before = desktop.messages;
        print("choose its drive", whileTicking([&] { g.Drive1->setDrive(share); }, messageAfter(before), limit));
    }
    onShare->RichTextBox1->setSelStart(0);
    before = desktop.messages;
    print("open a file on it", whileTicking([&] { onShare->AprFil_Click(); }, messageAfter(before), limit));
    before = desktop.messages;
    print("copy a file on it", whileTicking([&] { onShare->CoFi_Click(); }, messageAfter(before), limit));
    {
        ::kill(daemon, SIGCONT);
        onShare->rinomina_Click();
        Form2 *dlg = onShare->loadedForm2();
        ::kill(daemon, SIGSTOP);
        dlg->Text1->setText(share + QStringLiteral("/nuovo.txt"));
        print("rename a file on it",
              whileTicking([&] { dlg->Command1_Click(); }, [dlg] { return dlg->windowTitle().contains(u':'); }, limit));
    }
    {
        f.openFolder(QFile::encodeName(share));
        QElapsedTimer clock;
        clock.start();
        f.close();
        print("close the window while a read waits", {clock.elapsed(), clock.elapsed()});
    }
    onShare.reset();
    unmount();
    return 0;
}
