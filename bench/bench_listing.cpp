// Times the listing of big folders: `ls -1`, the program itself from its start to the final
// caption of its first listing (and its peak RSS until then), the file list's read, the listing
// core, a whole build in the real (offscreen) window, writing the listing into the view, a word search that
// colours every line, clearing the colours, and a keystroke in the coloured listing with
// accessibility on. Each figure is the median of 5 runs; the peak RSS is the process's, read after
// each size in the process that ran the window (one process per size). The start-up figures come
// from the program started in the folder, against `ls -1` started as often, alternating; an empty
// folder's start-up is measured too, as the program's own cost, and so is a second shape of folder
// at each size: names like "File_0000001_MixedCase.ext" with ten extensions in turn.
// Usage: [BENCH_PROGRAM=other/dravina-files] bench_listing [--million] [--stages] [N ...]
//   default sizes 10000 100000; --million adds 1000000; --stages shows the window process's
//   peak RSS after each step.
#include "app/memory.h"
#include "listing/listing_core.h"
#include "main_window/form1.h"
#include "fs/folder_read.h"
#include "inherited/controls.h"
#include "accessibility/rich_text_accessible.h"
#include "view/rich_text_box.h"
#include "view/word_search.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

constexpr int Runs = 5;

double medianMs(const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    std::vector<double> t;
    for (int i = 0; i < Runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Stands in for an assistive technology on the offscreen platform, which cannot be made active:
// for every event of the view it asks what a screen reader asks, the text's length and the caret.
qint64 a11ySink = 0;

void screenReader(QAccessibleEvent *event)
{
    if (QAccessibleInterface *iface = event->accessibleInterface())
        if (QAccessibleTextInterface *text = iface->textInterface())
            a11ySink += text->characterCount() + text->cursorPosition();
}

class NullDesktop : public app::Desktop {
public:
    bool openUrl(const QUrl &) override { return true; }
    void criticalBox(QWidget *, const QString &, const QString &) override {}
    bool questionBox(QWidget *, const QString &, const QString &) override { return false; }
};

struct Figures {
    int n = 0;
    double ls = 0, start = 0, startLs = 0, read = 0, core = 0, dravina = 0, write = 0, search = 0, colour = 0,
           clear = 0, key = 0;
    qsizetype hits = 0;
    long rss = 0, startRss = 0;
};

double msSince(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::duration to)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from.time_since_epoch()).count()) / 1e6;
}

// One start of the program in `folder`: from the moment it is started to the steady clock it
// reports when its first listing is shown, and its peak RSS until then.
std::pair<double, long> startProgram(const QString &folder)
{
    QProcess program;
    program.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DRAVINA_FILES_REPORT_LISTED"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    const auto from = std::chrono::steady_clock::now();
    // Another build of the program (an earlier one, to compare) when BENCH_PROGRAM names it.
    program.start(qEnvironmentVariable("BENCH_PROGRAM", QStringLiteral(DRAVINA_FILES_PROGRAM)), {});
    program.waitForFinished(-1);
    // "listed <steady clock ns> <peak KB>"
    const QList<QByteArray> v = program.readAllStandardOutput().trimmed().split(' ');
    if (v.size() != 3 || v[0] != "listed") {
        std::fprintf(stderr, "the program did not report its listing\n");
        return {0, 0};
    }
    return {msSince(from, std::chrono::nanoseconds(v[1].toLongLong())), v[2].toLong() / 1024};
}

double startLs(const QString &folder)
{
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    const auto from = std::chrono::steady_clock::now();
    ls.start(QStringLiteral("ls"), {QStringLiteral("-1"), folder});
    ls.waitForFinished(-1);
    return msSince(from, std::chrono::steady_clock::now().time_since_epoch());
}

// The medians of `Runs` starts of each, alternating, so that both meet the same machine.
void measureStart(const QString &folder, Figures &f)
{
    std::vector<double> program, ls, peak;
    for (int i = 0; i < Runs; ++i) {
        ls.push_back(startLs(folder));
        const auto [ms, mb] = startProgram(folder);
        program.push_back(ms);
        peak.push_back(double(mb));
    }
    for (auto *v : {&program, &ls, &peak})
        std::sort(v->begin(), v->end());
    f.start = program[Runs / 2];
    f.startLs = ls[Runs / 2];
    f.startRss = long(peak[Runs / 2]);
}

void makeFolder(const QString &path, int n)
{
    const char *exts[] = {".txt", ".TXT", ".doc", ".jpg", ".tar.gz", ".cpp", ".c", ""};
    const QByteArray base = QFile::encodeName(path) + '/';
    for (int i = 0; i < n; ++i) {
        // Every name holds "file" in one case or the other, so a search for it hits every line.
        const QByteArray name = base + (i % 2 ? "File_" : "file_") + QByteArray::number(i) + exts[i % 8];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    // The new inodes are written out before anything is timed, so that the write-back does not
    // slow down the readings of the folder.
    ::sync();
}

// Names like "File_0000001_MixedCase.ext", the ten extensions in turn.
void makeMixedFolder(const QString &path, int n)
{
    const char *exts[] = {"txt", "TXT", "jpg", "c", "cpp", "doc", "pdf", "tar.gz", "md", "h"};
    const QByteArray base = QFile::encodeName(path) + '/';
    for (int i = 0; i < n; ++i) {
        const QByteArray name =
            base + "File_" + QByteArray::number(i + 1).rightJustified(7, '0') + "_MixedCase." + exts[i % 10];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    ::sync();
}

// With --stages, the window process reports its peak RSS after each step.
bool stages = false;

void stage(const char *what)
{
    if (stages)
        std::fprintf(stderr, "  peak RSS %ld MB after %s\n", app::peakMemoryKb() / 1024, what);
}

Figures measure(int n)
{
    Figures f;
    f.n = n;
    QTemporaryDir folder;
    makeFolder(folder.path(), n);
    measureStart(folder.path(), f);

    f.ls = medianMs([&] {
        QProcess ls;
        ls.setStandardOutputFile(QProcess::nullDevice());
        ls.start(QStringLiteral("ls"), {QStringLiteral("-1"), folder.path()});
        ls.waitForFinished(-1);
    });
    {
        const fs::Path path = QFile::encodeName(folder.path());
        fs::FolderContents contents;
        f.read = medianMs([&] { contents = fs::readFolder(path); }, [&] { contents = {}; });
        listing::Input in;
        in.names = contents.files;
        in.options.numbering = true;
        in.options.groupsOfTen = true;
        f.core = medianMs([&] { listing::build(in, [](qsizetype) {}); });
    }

    // The window's figures come from a process of their own, so that its peak RSS is the
    // program's and not this one's, which also holds the listing measured above.
    QProcess child;
    if (stages)
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("--window"), folder.path()};
    if (stages)
        args << QStringLiteral("--stages");
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
    if (v.size() != 8) {
        std::fprintf(stderr, "the window process failed: %s\n", child.readAllStandardError().constData());
        return f;
    }
    f.dravina = v[0].toDouble();
    f.write = v[1].toDouble();
    f.search = v[2].toDouble();
    f.colour = v[3].toDouble();
    f.clear = v[4].toDouble();
    f.key = v[5].toDouble();
    f.hits = v[6].toLongLong();
    f.rss = v[7].toLong();
    return f;
}

// In the window process: the listing of the current folder in the real window.
int measureWindow(const QString &folder)
{
    Figures f;
    QDir::setCurrent(folder);
    stage("start-up");
    NullDesktop desktop;
    Form1::Services services;
    services.desktop = &desktop;
    {
        Form1 window(services);
        window.show();
        // A big folder is read off the window's thread: its listing comes when the read answers.
        auto listed = [&window] {
            while (window.isReading())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::processEvents(); // the view paints its first screen
        };
        listed();
        stage("the first listing");
        window.Check2[1]->setChecked(true);
        window.Check2[2]->setChecked(true);
        f.dravina = medianMs([&] {
            window.Dravina();
            listed();
        });

        stage("5 numbered listings");
        view::RichTextBox &box = *window.RichTextBox1;

        // The window's own search: clearing, finding, colouring, the hit list, the first hit.
        window.Text2->setText(QStringLiteral("file"));
        f.search = medianMs([&] { window.Command2_Click(); });
        f.hits = window.Combo1->listCount();
        stage("5 searches");
        // The view's part of it alone, on the hits the window finds (without a copy of the text).
        const QList<qint32> hits = view::findHits(box, QStringLiteral("file"));
        f.colour = medianMs([&] { box.colourRanges(hits, 4, 255); }, [&] { box.clearColours(); });
        f.clear = medianMs([&] { box.clearColours(); }, [&] { box.colourRanges(hits, 4, 255); });
        box.colourRanges(hits, 4, 255);
        stage("colouring and clearing");

        // Typing at the middle line of the coloured listing, with an assistive technology listening.
        QAccessible::setActive(true); // on a platform that has accessibility
        accessibility::RichTextAccessible::setEventSink(screenReader);
        box.setFocus();
        box.setSelStart(box.lineIndex(box.lineCount() / 2));
        QCoreApplication::processEvents();
        f.key = medianMs([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QCoreApplication::sendEvent(&box, &press);
            QCoreApplication::processEvents();
        });
        accessibility::RichTextAccessible::setEventSink(nullptr);
        QAccessible::setActive(false);
        stage("keystrokes");
        // Read before the copy of the text that the next figure needs.
        f.rss = app::peakMemoryKb() / 1024;

        const QString text = box.text();
        f.write = medianMs([&] { box.setText(text); });
    }
    std::printf("%.3f %.3f %.3f %.3f %.3f %.4f %lld %ld\n", f.dravina, f.write, f.search, f.colour, f.clear, f.key,
                qlonglong(f.hits), f.rss);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    app::returnBigBlocksWhenFreed(); // as the program does
    QTemporaryDir runtime;
    QTemporaryDir config;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);

    for (int i = 1; i < argc; ++i)
        stages = stages || qstrcmp(argv[i], "--stages") == 0;
    if (argc >= 3 && qstrcmp(argv[1], "--window") == 0)
        return measureWindow(QString::fromLocal8Bit(argv[2]));

    QList<int> sizes;
    bool million = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--million") == 0)
            million = true;
        else if (const int n = std::atoi(argv[i]); n > 0)
            sizes.append(n);
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    if (million)
        sizes.append(1000000);
    std::sort(sizes.begin(), sizes.end());

    std::printf("median of %d runs, times in ms\n", Runs);
    Figures empty;
    {
        QTemporaryDir folder;
        measureStart(folder.path(), empty);
    }
    std::printf("the program on an empty folder: %.1f ms from its start to the final caption, peak RSS %ld MB\n",
                empty.start, empty.startRss);
    std::printf("%9s %8s %9s %6s %9s %8s\n", "names", "ls -1", "start", "st/ls", "st-empty", "startMB");
    std::vector<Figures> all;
    for (const int n : sizes) {
        const Figures f = measure(n);
        all.push_back(f);
        std::printf("%9d %8.1f %9.1f %6.2f %9.1f %8ld\n", f.n, f.startLs, f.start, f.start / f.startLs,
                    f.start - empty.start, f.startRss);
        std::fflush(stdout);
        Figures mixed;
        {
            QTemporaryDir folder;
            makeMixedFolder(folder.path(), n);
            measureStart(folder.path(), mixed);
        }
        std::printf("%9s %8.1f %9.1f %6.2f %9.1f %8ld  (File_0000001_MixedCase.ext, ten extensions)\n", "",
                    mixed.startLs, mixed.start, mixed.start / mixed.startLs, mixed.start - empty.start, mixed.startRss);
        std::fflush(stdout);
    }
    std::printf("\n%9s %8s %8s %8s %9s %6s %8s %9s %8s %8s %7s %9s %8s %8s\n", "names", "ls -1", "read", "core",
                "Dravina", "D/ls", "write", "search", "colour", "col/ls", "clear", "keystroke", "hits", "peakMB");
    for (const Figures &f : all)
        std::printf("%9d %8.1f %8.1f %8.1f %9.1f %6.2f %8.1f %9.1f %8.1f %8.2f %7.2f %9.3f %8lld %8ld\n", f.n, f.ls,
                    f.read, f.core, f.dravina, f.dravina / f.ls, f.write, f.search, f.colour, f.colour / f.ls, f.clear,
                    f.key, qlonglong(f.hits), f.rss);
    return 0;
}
