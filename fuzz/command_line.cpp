// The command line, from arguments of any bytes, in a folder holding a sub-folder, a file and a
// folder that may not be entered, so that relative names meet each answer; and the message that
// tells why a folder named there cannot be listed.
//
// Input: the arguments, the program's own first, each ended by a NUL byte (as the system hands
// them over, none holds one).
#include "fuzz_support.h"
#include "app/command_line.h"
#include "fs/paths.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

// A character a terminal could take as a command or that would break a line: bytes from the
// command line reach the message only as their shown text.
bool forbidden(char16_t c)
{
    return (c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// An absolute path without "//", "." or ".." and without a "/" at its end but for the root.
bool isNormal(const QByteArray &path)
{
    if (path == "/")
        return true;
    if (!path.startsWith('/') || path.endsWith('/'))
        return false;
    const QList<QByteArray> parts = path.mid(1).split('/');
    return std::none_of(parts.begin(), parts.end(),
                        [](const QByteArray &p) { return p.isEmpty() || p == "." || p == ".."; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz::startQt((*argv)[0], false);
    const QString here = QDir::tempPath() + QStringLiteral("/dravina-fuzz-command-line-") + QString::number(getpid());
    QDir().mkpath(here + QStringLiteral("/cartella/sotto"));
    QDir().mkpath(here + QStringLiteral("/chiusa"));
    QFile(here + QStringLiteral("/file.txt")).open(QIODevice::WriteOnly);
    QFile::setPermissions(here + QStringLiteral("/chiusa"), QFileDevice::Permissions());
    if (!QDir::setCurrent(here)) {
        std::fprintf(stderr, "cannot enter %s\n", qPrintable(here));
        std::exit(1);
    }
    std::atexit([] {
        const QString here = QDir::currentPath();
        QFile::setPermissions(here + QStringLiteral("/chiusa"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(here).removeRecursively();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArray> arguments = fuzz::split(data, size, '\0');
    if (size == 0)
        arguments.clear();
    const app::StartRequest r = app::parseCommandLine(arguments);
    using Action = app::StartRequest::Action;

    for (const QChar c : r.message)
        if (forbidden(c.unicode()))
            fuzz::fail(__FILE__, __LINE__, "the message shows only text", fuzz::show(r.message));
    switch (r.action) {
    case Action::Help:
    case Action::Version:
    case Action::UsageError:
        FUZZ_CHECK(r.folder.isEmpty());
        FUZZ_CHECK(r.message.endsWith(u'\n'));
        if (r.action == Action::Version)
            FUZZ_CHECK_EQ(r.message, QStringLiteral("Dravina Files " DRAVINA_VERSION "\n"));
        else
            FUZZ_CHECK(r.message.startsWith(QStringLiteral("Uso: ")) || r.message.contains(QStringLiteral("\nUso: ")));
        break;
    case Action::Run:
        // No folder, or a clean absolute one: the window reads it. Why it cannot, should it not,
        // shows the folder only as text.
        FUZZ_CHECK(r.message.isEmpty());
        if (!r.folder.isEmpty()) {
            FUZZ_CHECK(isNormal(r.folder));
            using inherited::Cause;
            for (const Cause cause : {Cause::PathNotFound, Cause::PathPartNotAFolder, Cause::AccessDenied,
                                      Cause::NoAnswer, Cause::DeviceIo}) {
                const QString problem = app::startFolderProblem(r.folder, inherited::errorFor(cause));
                for (const QChar c : problem)
                    if (forbidden(c.unicode()))
                        fuzz::fail(__FILE__, __LINE__, "the message shows only text", fuzz::show(problem));
                FUZZ_CHECK(
                    problem.endsWith(QStringLiteral(" Si apre la cartella personale %1.").arg(QDir::homePath())));
            }
        }
        break;
    default: fuzz::fail(__FILE__, __LINE__, "a known action", fuzz::show(qint64(r.action)));
    }
    return 0;
}
