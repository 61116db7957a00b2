/*
 * Turns the program's raw arguments into a StartRequest: help, version, a list written to standard
 * output, a usage error, or the request's default action, together with the listing options and an
 * optional folder. parseCommandLine passes each byte to QCommandLineParser as one Latin-1
 * character, so a folder's bytes come back out unchanged. It then checks which options may go
 * together and stops at the first problem, returning a usageError that carries the message and the
 * full help text. startFolderProblem and homeFolderNotice word the message shown when the start
 * folder cannot be listed.
 */
#include "app/command_line.h"
#include "fs/paths.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <algorithm>

namespace app {

namespace {

// Takes the name from argument 0 and drops any folder part. When there is no separator, both
// lastIndexOf calls give -1, so the whole path is kept. For example, "C:\bin\tool.EXE" becomes
// "tool". A fixed name is used when argument 0 is missing or nothing is left of it.
QString programName(const QList<QByteArray> &arguments)
{
    const QByteArray path = arguments.isEmpty() ? QByteArray() : arguments.first();
    // The name the user types: on Windows without its folder (after "\\" there) and ".exe".
    QString name = fs::shownPath(path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1));
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name.isEmpty() ? QStringLiteral("dravina-files") : name;
}

// Written by hand: QCommandLineParser's own help and errors are in English.
QString helpText(const QString &program)
{
    return QStringLiteral("Uso: %1 [opzioni] [CARTELLA]\n"
                          "       %1 --elenco [--sottocartelle] [--numera N] [--nascondi-estensioni]\n"
                          "                   [--estensione EST] [CARTELLA]\n"
                          "       %1 --csv [--sottocartelle] [--estensione EST] [CARTELLA]\n"
                          "       %1 --riepilogo [--sottocartelle] [--estensione EST] [CARTELLA]\n"
                          "Elenca in un testo semplice i nomi dei file di una cartella.\n"
                          "\n"
                          "Opzioni:\n"
                          "  -h, --help               Mostra questo aiuto ed esce.\n"
                          "  -v, --version            Mostra la versione del programma ed esce.\n"
                          "  --sottocartelle          Elenca anche i file delle sottocartelle, col loro\n"
                          "                           percorso dentro la cartella.\n"
                          "  --elenco                 Scrive l'elenco sull'uscita standard, come la finestra\n"
                          "                           lo costruirebbe, ed esce senza aprire la finestra.\n"
                          "  --numera N               Con --elenco: numera le righe a partire da N.\n"
                          "  --nascondi-estensioni    Con --elenco: nasconde le estensioni.\n"
                          "  --estensione EST         Con --elenco, --csv o --riepilogo: solo i file con\n"
                          "                           l'estensione EST.\n"
                          "  --csv                    Scrive sull'uscita standard i file elencati in CSV,\n"
                          "                           come \"Esporta in CSV…\": UTF-8 con BOM, campi separati\n"
                          "                           da \";\", colonne Percorso, Nome, Estensione, Byte,\n"
                          "                           Modificato (ISO 8601) e Attributi.\n"
                          "  --riepilogo              Scrive sull'uscita standard il riepilogo per\n"
                          "                           estensione, in colonne separate da tabulazioni.\n"
                          "\n"
                          "Argomenti:\n"
                          "  CARTELLA                 La cartella da elencare; senza, la cartella corrente.\n"
                          "\n"
                          "Con --elenco, --csv e --riepilogo l'uscita è 0 se l'elenco è completo, 1 se\n"
                          "qualche cartella o qualche file non si è potuto leggere o la cartella non si\n"
                          "può elencare, 2 per un errore d'uso.\n")
        .arg(program);
}

// The message is the program name, the problem and then the whole help text, for example "tool: si
// può indicare una sola cartella" followed by the usage lines.
StartRequest usageError(const QString &program, const QString &problem)
{
    StartRequest r;
    r.action = StartRequest::Action::UsageError;
    r.message = program + QStringLiteral(": ") + problem + u'\n' + helpText(program);
    return r;
}

} // namespace

// Starts with a space so it can follow a finished sentence, as in startFolderProblem. The home
// path is shown with the platform's separators.
QString homeFolderNotice()
{
    return QStringLiteral(" Si apre la cartella personale %1.").arg(QDir::toNativeSeparators(QDir::homePath()));
}

StartRequest parseCommandLine(const QList<QByteArray> &arguments)
{
    const QString program = programName(arguments);
    // The parser works on text; each byte goes in as one Latin-1 character, so that a folder
    // comes back out as the very bytes it was given.
    QStringList latin1;
    for (const QByteArray &a : arguments)
        latin1.append(QString::fromLatin1(a));
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Mostra questo aiuto ed esce."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Mostra la versione del programma ed esce."));
    const QCommandLineOption list(QStringLiteral("elenco"));
    const QCommandLineOption subfolders(QStringLiteral("sottocartelle"));
    const QCommandLineOption number(QStringLiteral("numera"), QString(), QStringLiteral("N"));
    const QCommandLineOption hide(QStringLiteral("nascondi-estensioni"));
    const QCommandLineOption extension(QStringLiteral("estensione"), QString(), QStringLiteral("EST"));
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption summary(QStringLiteral("riepilogo"));
    parser.addOptions({help, version, list, subfolders, number, hide, extension, csv, summary});
    parser.addPositionalArgument(QStringLiteral("CARTELLA"), QStringLiteral("La cartella da elencare all'avvio."),
                                 QStringLiteral("[CARTELLA]"));

    // With no arguments at all, the parser still gets the program name, because it reads the first
    // entry as the program and never as an option.
    if (!parser.parse(latin1.isEmpty() ? QStringList{program} : latin1)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // The name goes back to bytes so it is shown as typed. A single letter gets one dash
            // and a longer name two: "x" gives "-x" and "foo" gives "--foo".
            const QString name = fs::shownPath(unknown.first().toLatin1());
            return usageError(program,
                              QStringLiteral("opzione sconosciuta: %1%2")
                                  .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        // Tells a missing option value from other failures by looking in the parser's own English
        // error text.
        if (parser.errorText().contains(QLatin1String("value")))
            return usageError(program, QStringLiteral("manca il valore di un'opzione"));
        return usageError(program, QStringLiteral("riga di comando non valida"));
    }
    StartRequest r;
    // Help and version return before any check below, so they win over every other option and over
    // any misuse of them.
    if (parser.isSet(help)) {
        r.action = StartRequest::Action::Help;
        r.message = helpText(program);
        return r;
    }
    if (parser.isSet(version)) {
        r.action = StartRequest::Action::Version;
        r.message = QStringLiteral("Dravina Files " DRAVINA_VERSION "\n");
        return r;
    }
    r.subfolders = parser.isSet(subfolders);
    // Counting the set flags allows at most one output mode: "--elenco --csv" counts 2 and is
    // refused.
    if (int(parser.isSet(list)) + int(parser.isSet(csv)) + int(parser.isSet(summary)) > 1)
        return usageError(program, QStringLiteral("--elenco, --csv e --riepilogo non vanno insieme"));
    // The CSV and summary modes are list actions with another output. They accept subfolders and
    // an extension but not the numbering and hiding options.
    if (parser.isSet(csv) || parser.isSet(summary)) {
        if (parser.isSet(number) || parser.isSet(hide))
            return usageError(program, QStringLiteral("--numera e --nascondi-estensioni valgono con --elenco"));
        r.action = StartRequest::Action::List;
        r.output = parser.isSet(csv) ? StartRequest::Output::Csv : StartRequest::Output::Summary;
    }
    // Both --elenco and a mode chosen just above enter here, so --estensione is read for all three
    // modes.
    if (parser.isSet(list) || r.action == StartRequest::Action::List) {
        r.action = StartRequest::Action::List;
        if (parser.isSet(number)) {
            // Accepts an optional sign followed by ASCII digits only: "10", "+3" and "-2" pass,
            // while "", "-", "1a" and digits outside ASCII that isDigit accepts fail. The value is
            // kept as text, and its size is not limited here.
            const QString n = parser.value(number).trimmed();
            const qsizetype digits = n.startsWith(u'-') || n.startsWith(u'+') ? 1 : 0;
            if (n.size() <= digits || !std::all_of(n.begin() + digits, n.end(), [](QChar c) { return c.isDigit(); })
                || std::any_of(n.begin() + digits, n.end(), [](QChar c) { return c.unicode() > 127; }))
                return usageError(program, QStringLiteral("--numera vuole un numero intero: %1").arg(n));
            r.numberFrom = n;
        }
        r.hideExtensions = parser.isSet(hide);
        if (parser.isSet(extension)) {
            // The value arrived as Latin-1 characters. Turning it back into bytes and decoding
            // those as UTF-8 gives the characters the user typed.
            r.extension = QString::fromUtf8(parser.value(extension).toLatin1()).trimmed();
            // A blank value or a lone dot is refused. Otherwise a missing dot is added, so "txt"
            // and ".txt" both become ".txt".
            if (r.extension.isEmpty() || r.extension == u'.')
                return usageError(program, QStringLiteral("--estensione vuole un'estensione, come .txt"));
            if (!r.extension.startsWith(u'.'))
                r.extension.prepend(u'.');
        }
    } else if (parser.isSet(number) || parser.isSet(hide) || parser.isSet(extension)) {
        // Without a list mode there is nothing for these options to apply to.
        return usageError(program,
                          QStringLiteral("--numera, --nascondi-estensioni e --estensione valgono con --elenco"));
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return usageError(program, QStringLiteral("si può indicare una sola cartella"));
    // With no folder argument, the folder stays empty; the help text describes this case as the
    // current folder.
    if (folders.isEmpty())
        return r;

    // Undoes the Latin-1 step and gives back the exact bytes that were passed.
    const QByteArray given = folders.first().toLatin1();
    try {
        // When normalFolder throws, the raw bytes are kept, so the failure is reported where the
        // folder is listed rather than here.
        r.folder = fs::normalFolder(given);
    } catch (const inherited::DvfError &) {
        r.folder = given; // the current folder is gone: the window says why it cannot list it
    }
    return r;
}

// Picks the wording from the error's cause, and a missing cause gets the general message. Every
// message ends with the notice that the home folder opens instead.
QString startFolderProblem(const fs::Path &folder, const inherited::DvfError &error)
{
    using inherited::Cause;
    const QString shown = fs::shownPath(folder);
    QString problem;
    switch (error.cause().value_or(Cause::Unexpected)) {
    // A missing file and a missing path both read as a folder that does not exist.
    case Cause::FileNotFound:
    case Cause::PathNotFound: problem = QStringLiteral("La cartella \"%1\" non esiste.").arg(shown); break;
    case Cause::PathPartNotAFolder: problem = QStringLiteral("\"%1\" non è una cartella.").arg(shown); break;
    case Cause::AccessDenied:
    case Cause::NotPermitted: problem = QStringLiteral("La cartella \"%1\" non si può leggere.").arg(shown); break;
    case Cause::NoAnswer: problem = QStringLiteral("La cartella \"%1\" non risponde.").arg(shown); break;
    default: problem = QStringLiteral("La cartella \"%1\" non si può aprire.").arg(shown); break;
    }
    return problem + homeFolderNotice();
}

} // namespace app
