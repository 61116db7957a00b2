// Times the listing of a big folder: `ls -1`, the file list's read, the listing core, a whole
// build in the real (offscreen) window, and word searches that colour many hits.
// Usage: bench_listing [N]   (default 100000 files)
#include "listing/listing_core.h"
#include "main_window/form1.h"
#include "navigation/file_list.h"
#include "view/rich_text_box.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

long peakRssMb()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024;
}

class NullDesktop : public platform::Desktop {
public:
    bool openUrl(const QUrl &) override { return true; }
    void criticalBox(QWidget *, const QString &, const QString &) override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir runtime;
    QTemporaryDir config;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = 5;

    QTemporaryDir folder;
    const char *exts[] = {".txt", ".TXT", ".doc", ".jpg", ".tar.gz", ".cpp", ".c", ""};
    const QByteArray base = QFile::encodeName(folder.path()) + '/';
    for (int i = 0; i < n; ++i) {
        // The first 32,767 names carry "zq", so that a search has exactly that many hits.
        const QByteArray name = base + (i % 2 ? "File_" : "file_") + (i < 32767 ? "zq" : "") + QByteArray::number(i)
                                + exts[i % 8];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    std::printf("folder of %d files\n", n);

    const double lsMs = medianMs(runs, [&] {
        QProcess ls;
        ls.setStandardOutputFile(QProcess::nullDevice());
        ls.start(QStringLiteral("ls"), {QStringLiteral("-1"), folder.path()});
        ls.waitForFinished(-1);
    });
    navigation::FileListBox files;
    const double readMs = medianMs(runs, [&] { files.setPath(folder.path()); });
    listing::Input in;
    in.names = &files.entries();
    in.options.numbering = true;
    in.options.groupsOfTen = true;
    const double coreMs = medianMs(runs, [&] { listing::build(in, [](qsizetype) {}); });

    QDir::setCurrent(folder.path());
    NullDesktop desktop;
    Form1::Services services;
    services.desktop = &desktop;
    Form1 window(services);
    window.show();
    QCoreApplication::processEvents();
    window.Check2[1]->setChecked(true);
    window.Check2[2]->setChecked(true);
    const double buildMs = medianMs(runs, [&] { window.Dravina(); });
    std::printf("ls -1 %.1f ms | file list read %.1f ms | listing core %.1f ms | Dravina %.1f ms\n", lsMs, readMs,
                coreMs, buildMs);
    std::printf("ratio Dravina / ls -1 = %.2f\n", buildMs / lsMs);
    std::printf("peak RSS after the listing %ld MB\n", peakRssMb());

    // Word search: "zq" hits 32,767 names, "file" every one. Compared with writing the same
    // listing into the view.
    auto search = [&](const QString &word) {
        window.Text2->setText(word);
        int hits = 0;
        const double ms = medianMs(runs, [&] {
            window.Command2_Click();
            hits = window.Combo1->listCount();
        });
        std::printf("search '%s': %d hits coloured in %.1f ms\n", qPrintable(word), hits, ms);
    };
    window.Check2[1]->setChecked(false);
    window.Check2[2]->setChecked(false);
    window.Dravina();
    const QString text = listing::build([&] {
        listing::Input plain;
        plain.names = &files.entries();
        return plain;
    }()).text;
    const double writeMs = medianMs(runs, [&] { window.RichTextBox1->setText(text); });
    std::printf("writing the %lld-line listing into the view %.1f ms\n", qlonglong(files.listCount()), writeMs);
    search(QStringLiteral("zq"));
    search(QStringLiteral("file"));
    // Typing into the coloured listing stays quick.
    window.RichTextBox1->setSelStart(500);
    window.RichTextBox1->setFocus();
    const double keyMs = medianMs(runs, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(window.RichTextBox1, &press);
        QCoreApplication::processEvents();
    });
    std::printf("a keystroke after colouring %.2f ms\n", keyMs);
    std::printf("peak RSS %ld MB\n", peakRssMb());
    return 0;
}
