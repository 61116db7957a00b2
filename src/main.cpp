#include "main_window/form1.h"
#include "platform/command_line.h"
#include "platform/errors.h"
#include "platform/translations.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravina Files"));
    QApplication::setApplicationVersion(QStringLiteral(DRAVINA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("dravina-files"));
    platform::installItalianTranslations(app);

    using Action = platform::StartRequest::Action;
    const platform::StartRequest request = platform::parseCommandLine(QApplication::arguments());
    switch (request.action) {
    case Action::Help:
    case Action::Version:
        print(stdout, request.message);
        return 0;
    case Action::UsageError:
        print(stderr, request.message);
        return 2;
    case Action::Run:
        break;
    }
    QString problem = request.message;
    // The window lists the current folder at start-up, and its drive becomes the start-up drive.
    if (!request.folder.isEmpty() && !QDir::setCurrent(request.folder)) {
        problem = QStringLiteral("La cartella \"%1\" non si può aprire.").arg(QDir::toNativeSeparators(request.folder));
        if (QDir::setCurrent(QDir::homePath()))
            problem += QStringLiteral(" Si apre la cartella personale %1.").arg(QDir::toNativeSeparators(QDir::homePath()));
    }
    if (!problem.isEmpty())
        print(stderr, problem + u'\n');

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
    // first listing is shown, then the program ends. No message box there: nobody could close it.
    const QString shot = qEnvironmentVariable("DRAVINA_FILES_SCREENSHOT");
    if (!shot.isEmpty()) {
        QTimer::singleShot(1500, window.get(), [&] {
            const bool ok = window->grab().save(shot);
            std::printf("%s\n", ok ? qPrintable(shot) : "screenshot failed");
            std::fflush(stdout);
            window->close();
        });
    } else if (!problem.isEmpty()) {
        // Once the window is up, so that the box has its owner.
        QTimer::singleShot(0, window.get(), [&window, problem] {
            QMessageBox::critical(window.get(), QStringLiteral("Dravina Files"), problem);
        });
    }
    return app.exec();
}
