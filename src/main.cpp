#include "main_window/form1.h"
#include "app/command_line.h"
#include "app/console.h"
#include "app/fonts.h"
#include "app/memory.h"
#include "background/may_hang.h"
#include "inherited/errors.h"
#include "app/translations.h"
#include "accessibility/line_edit_accessible.h"
#include "fs/paths.h"
#include "navigation/early_read.h"
#include "fs/tree_walk.h"
#include "listing/listing_core.h"
#include "reports/csv_export.h"
#include "reports/extension_summary.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// How long the start waits for the file system of the folder it starts in.
constexpr int StartWaitMs = background::Limits().deadlineMs;

// The command line is answered before any window system is touched, so that --help, --version
// and a usage error work in a plain terminal.
app::StartRequest readCommandLine(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    return app::parseCommandLine(fs::programArguments(argc, argv));
}

// While the window system is being reached, Qt's messages are held back: when it cannot be
// reached, Qt ends the process with an English fatal message and an abort; we say it in one
// Italian line and end with status 1 instead. Otherwise the held messages go out as usual.
struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};
// Qt's own threads may log while the application object is made: the list is locked.
std::vector<HeldMessage> *heldMessages = nullptr;
std::mutex heldMessagesLock;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        print(stderr,
              QStringLiteral("dravina-files: nessuno schermo grafico raggiungibile (DISPLAY o "
                             "WAYLAND_DISPLAY): il programma funziona solo in una sessione grafica.\n"));
        std::_Exit(1);
    }
    const std::lock_guard<std::mutex> lock(heldMessagesLock);
    if (heldMessages)
        heldMessages->push_back({type, context.file, context.line, context.function, context.category, text});
    else
        qt_message_output(type, context, text); // a thread that logs after the hand-over
}

// --elenco: the listing the window would build for the same folder and options, on standard
// output as the window's text holds it (UTF-8, CR LF); --csv: the CSV "Esporta in CSV…" writes;
// --riepilogo: the totals per extension as "Copia" copies them. Folders of the tree that could
// not be read are said on standard error, and the status is then 1, as for a folder that cannot
// be listed or a file whose facts could not be read.
int printListing(const app::StartRequest &request)
{
    using Output = app::StartRequest::Output;
    const QString program = QStringLiteral("dravina-files");
    fs::Path folder = request.folder;
    listing::Input in;
    fs::FolderContents contents;
    const bool facts = request.output != Output::Listing;
    try {
        if (folder.isEmpty())
            folder = fs::currentFolder();
        if (request.subfolders || facts) {
            fs::WalkControl control;
            control.facts = facts;
            control.descend = request.subfolders;
            contents = fs::walkTree(folder, control);
        } else {
            contents = fs::readFolder(folder);
        }
    } catch (const inherited::DvfError &e) {
        app::answerCommandLine(app::Stream::Error,
                               QStringLiteral("%1: impossibile elencare \"%2\": %3\n")
                                   .arg(program, fs::shownPath(folder), e.description()));
        return 1;
    }
    in.names = contents.files;
    if (request.numberFrom) {
        in.options.numbering = true;
        if (auto start = listing::RunningNumber::parse(*request.numberFrom))
            in.start = *start;
    }
    in.options.hideExtensions = request.hideExtensions;
    in.filter = request.extension;
    in.rebuildExtensions = false;
    bool written = true;
    qint64 unread = 0;
    if (request.output == Output::Listing) {
        listing::build(in, {},
                       [&written](QStringView piece) { written = written && app::writeOutput(piece.toUtf8()); });
    } else {
        const std::vector<fs::ListedFacts> &read = *contents.facts;
        if (request.output == Output::Csv) {
            written = reports::writeCsv(
                *in.names, read, in.options, in.filter, [](const QByteArray &piece) { return app::writeOutput(piece); },
                &unread);
        } else {
            const reports::Summary summary = reports::summarize(*in.names, read, in.options, in.filter);
            unread = summary.unread;
            written = app::writeOutput(reports::summaryText(summary).toUtf8());
        }
    }
    written = app::flushOutput() && written;
    if (!written) {
        app::answerCommandLine(app::Stream::Error,
                               QStringLiteral("%1: impossibile scrivere l'elenco sull'uscita standard\n").arg(program));
        return 1;
    }
    int status = 0;
    if (contents.skipped && !contents.skipped->empty()) {
        app::answerCommandLine(app::Stream::Error, fs::skippedMessage(*contents.skipped) + u'\n');
        status = 1;
    }
    if (unread > 0) {
        app::answerCommandLine(
            app::Stream::Error,
            QStringLiteral("%1: di %2 file non si sono potuti leggere dimensione e data\n").arg(program).arg(unread));
        status = 1;
    }
    return status;
}

// Calls `then` from the event loop once the window has shown its first listing.
void whenListed(Form1 &window, const std::function<void()> &then)
{
    if (window.hasListed())
        QTimer::singleShot(0, &window, then);
    else
        QObject::connect(&window, &Form1::listed, &window, then, Qt::SingleShotConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    app::returnBigBlocksWhenFreed();
    using Action = app::StartRequest::Action;
    const app::StartRequest request = readCommandLine(argc, argv);
    switch (request.action) {
    case Action::Help:
    case Action::Version: app::answerCommandLine(app::Stream::Out, request.message); return 0;
    case Action::UsageError: app::answerCommandLine(app::Stream::Error, request.message); return 2;
    case Action::List: return printListing(request);
    case Action::Run: break;
    }

    // The names of the start folder are read while Qt, the fonts and the window are made. The
    // folder named on the command line is the window's to check, as any folder it reads.
    Form1::Services services;
    services.startFolder = request.folder;
    services.includeSubfolders = request.subfolders;
    try {
        const fs::Path early = request.folder.isEmpty() ? fs::currentFolder()
            : fs::rootLength(request.folder) > 0        ? request.folder
                                                        : fs::Path();
        if (!early.isEmpty() && request.subfolders)
            services.walkTree = navigation::walkEarly(early);
        else if (!early.isEmpty())
            services.readFolder = navigation::readEarly(early);
    } catch (const inherited::DvfError &) {
        // The current folder is gone: the window finds the nearest one it can list.
    }

    std::vector<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    std::optional<QApplication> application;
    application.emplace(argc, argv);
    qInstallMessageHandler(previous);
    {
        const std::lock_guard<std::mutex> lock(heldMessagesLock);
        heldMessages = nullptr;
    }
    for (const HeldMessage &m : held)
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);

    QApplication &app = *application;
    QApplication::setApplicationName(QStringLiteral("Dravina Files"));
    QApplication::setApplicationVersion(QStringLiteral(DRAVINA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("example.vindrasco.DravinaFiles"));
    app::installItalianTranslations(app);
    app::loadBundledFonts();
    accessibility::installAccessibleInterfaces();

    // A folder named on the command line that cannot be listed: said on standard error and, but
    // for the two modes that end by themselves, in a box once the window is up.
    const QString shot = qEnvironmentVariable("DRAVINA_FILES_SCREENSHOT");
    const bool endsByItself = !shot.isEmpty() || qEnvironmentVariableIsSet("DRAVINA_FILES_REPORT_LISTED");
    std::unique_ptr<Form1> window;
    // The two modes that end by themselves say skipped folders where nobody has to close a box.
    if (endsByItself)
        services.reportSkipped = [](const QString &message) { print(stderr, message + u'\n'); };
    services.reportStartProblem = [&window, endsByItself](const QString &problem) {
        print(stderr, problem + u'\n');
        if (!endsByItself)
            QTimer::singleShot(0, qApp, [&window, problem] {
                if (window)
                    window->desktop().criticalBox(window.get(), QStringLiteral("Dravina Files"), problem);
            });
    };
    try {
        window = std::make_unique<Form1>(services);
    } catch (const inherited::DvfError &e) {
        app::RealDesktop desktop;
        app::showError(desktop, nullptr, e, QStringLiteral("Impossibile avviare Dravina Files."));
        return 1;
    }
    window->show();

    // For the quick start on a machine without a display: a picture of the window once the
    // first listing is shown (or once the start has had all its time), then the program ends. No
    // message box there: nobody could close it.
    if (!shot.isEmpty()) {
        auto take = [&window, shot, taken = std::make_shared<bool>(false)] {
            if (std::exchange(*taken, true))
                return;
            const bool ok = window->grab().save(shot);
            std::printf("%s\n", ok ? qPrintable(shot) : "screenshot failed");
            std::fflush(stdout);
            window->close();
        };
        whenListed(*window, take);
        QTimer::singleShot(2 * StartWaitMs, window.get(), take);
    } else if (qEnvironmentVariableIsSet("DRAVINA_FILES_REPORT_LISTED")) {
        // For the benchmarks: when the first listing is shown, the steady clock and the peak
        // memory so far, then the end.
        whenListed(*window, [&window] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("listed %lld %ld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                        app::peakMemoryKb());
            std::fflush(stdout);
            window->close();
        });
    }
    const int status = app.exec();
    window.reset();
    // A move stopped by the closing window removes its half copy on its own thread: given time,
    // but never more than this, should its file system have stopped answering.
    background::waitForGuardedWork(StartWaitMs);
    return status;
}
