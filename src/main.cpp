#include "main_window/form1.h"
#include "platform/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravina Files"));
    QApplication::setApplicationVersion(QStringLiteral(DRAVINA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("dravina-files"));

    std::unique_ptr<Form1> window;
    try {
        window = std::make_unique<Form1>();
    } catch (const platform::DvfError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Dravina Files"),
                              QStringLiteral("Errore %1: %2").arg(e.number()).arg(e.description()));
        return 1;
    }
    window->show();

    // For the quick start on a machine without a display: a picture of the window once the
    // first listing is shown, then the program ends.
    const QString shot = qEnvironmentVariable("DRAVINA_FILES_SCREENSHOT");
    if (!shot.isEmpty()) {
        QTimer::singleShot(1500, window.get(), [&] {
            const bool ok = window->grab().save(shot);
            std::printf("%s\n", ok ? qPrintable(shot) : "screenshot failed");
            std::fflush(stdout);
            window->close();
        });
    }
    return app.exec();
}
