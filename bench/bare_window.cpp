// The floor of a start: a bare Qt Widgets window, its caption set after show(), reporting as the
// program reports under DRAVINA_FILES_REPORT_LISTED ("listed <steady clock ns> <peak KB>", from a
// queued call once the caption is set), then ending. Whatever the program takes above this is its
// own.
#include "startup_mark.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    startupMark("main() entered");
    QApplication app(argc, argv);
    startupMark("QApplication (X connection)");
    QWidget window;
    window.resize(800, 600);
    window.show();
    window.setWindowTitle(QStringLiteral("Bare window | Presenti:0 - Visualizzati:0"));
    startupMark("show(), caption set");
    QTimer::singleShot(0, &window, [&window] {
        startupMark("final caption (listed)");
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("listed %lld %ld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                    peakKb());
        std::fflush(stdout);
        window.close();
    });
    return app.exec();
}
