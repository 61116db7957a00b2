// The pictures of the "Elenco" menu's two result windows, on a small folder made here: the
// totals per extension, and the comparison with a CSV exported before three changes (a file
// added, one removed, one grown). The file dialogs answer with paths of this program's own.
// Usage: bench_report_pictures OUT_DIR   (writes riepilogo.png, confronto.png, elenco.csv)
#include "quiet_desktop.h"
#include "main_window/form1.h"
#include "reports/comparison_window.h"
#include "reports/summary_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

// Writes a file of `bytes` 'x' characters at `path`, making its parent folders first; a failed
// open or a short write is only reported on standard error, and the picture run goes on.
void put(const QString &path, qsizetype bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(bytes, 'x')) != bytes)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Polls for up to 2000 rounds of at most 10 ms of events plus a 5 ms sleep. Once the window has no
// job under way, it returns the first visible top-level widget of type W. It gives null if none
// turns up.
template <typename W>
W *waitFor(Form1 &window)
{
    for (int i = 0; i < 2000; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!window.isReporting())
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
                    return found;
        QThread::msleep(5);
    }
    return nullptr;
}

// Waits the same way, but only until the window's job ends; it returns silently when the rounds
// run out.
void settle(Form1 &window)
{
    for (int i = 0; i < 2000 && window.isReporting(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_report_pictures OUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir dir;
    const QString top = dir.filePath(QStringLiteral("Documenti"));
    put(top + QStringLiteral("/relazione 2026.pdf"), 2400000);
    put(top + QStringLiteral("/bilancio.xlsx"), 180000);
    put(top + QStringLiteral("/LEGGIMI"), 4200);
    put(top + QStringLiteral("/foto/mare.JPG"), 3100000);
    put(top + QStringLiteral("/foto/monti.jpg"), 2900000);
    put(top + QStringLiteral("/foto/note.txt"), 900);
    put(top + QStringLiteral("/lettere/a Mario.txt"), 2100);
    put(top + QStringLiteral("/lettere/a Lucia.txt"), 1800);
    // The window, given no start folder, lists the current one, so the tree above is what it
    // shows.
    QDir::setCurrent(top);

    QuietDesktop desktop;
    QString chosen;
    Form1::Services services;
    services.desktop = &desktop;
    services.waits.atOnceMs = 5000;
    services.includeSubfolders = true;
    services.fileDialog = [&chosen](QWidget *, bool, const QString &, const QString &, const QString &) {
        return chosen;
    };
    Form1 window(services);
    window.Check2[3]->setChecked(true); // ".JPG" and ".jpg" as one
    window.show();
    window.Command1_Click();
    settle(window);

    window.Riepilogo->trigger();
    if (auto *summary = waitFor<reports::SummaryWindow>(window)) {
        summary->grab().save(out + QStringLiteral("/riepilogo.png"));
        summary->close();
    }

    // The same path stays in `chosen` for "Confronta" below, so the comparison reads the CSV
    // written here, before the three changes.
    chosen = out + QStringLiteral("/elenco.csv");
    window.EsportaCsv->trigger();
    settle(window);
    put(top + QStringLiteral("/foto/tramonto.jpg"), 2700000);
    QFile::remove(top + QStringLiteral("/LEGGIMI"));
    // Opening for writing truncates, so bilancio.xlsx is rewritten at 196000 bytes: grown by 16000
    // from 180000.
    put(top + QStringLiteral("/bilancio.xlsx"), 196000);
    window.Confronta->trigger();
    if (auto *comparison = waitFor<reports::ComparisonWindow>(window)) {
        comparison->grab().save(out + QStringLiteral("/confronto.png"));
        comparison->close();
    }
    // Error boxes are only counted and printed; the exit status stays 0.
    std::printf("pictures in %s (%d error boxes)\n", qPrintable(out), desktop.messages);
    return 0;
}
