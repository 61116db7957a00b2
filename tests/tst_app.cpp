// The program on the desktop: its command line (as a function and as the built program), Qt's
// texts in Italian, the face standing in for "MS Sans Serif", and the web search address.
#include "app/command_line.h"
#include "app/desktop.h"
#include "app/fonts.h"
#include "app/translations.h"
#include "inherited/units.h"
#include "file_actions/launchers.h"
#include "view/title_throttle.h"
#include "test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QTabWidget>
#include <QGroupBox>
#include <QPrinter>
#include <QPrintDialog>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QUrl>
#include <QStandardPaths>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using app::StartRequest;
using Action = StartRequest::Action;

namespace {

// A folder that is nowhere, in the form the program shows it back.
#ifdef Q_OS_WIN
const QString MissingFolder = QStringLiteral("C:/nessuna/cartella");
#else
// theProgramAnswers takes a first argument equal to this as the sign to run the program in its
// screenshot mode rather than with no display.
const QString MissingFolder = QStringLiteral("/nessuna/cartella");
#endif

// What the program printed, as text; Windows' text mode ends each line with "\r\n".
QString printed(const QByteArray &bytes)
{
    // The program's output is read as UTF-8. On Unix the line ends are left as they are.
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

} // namespace

// Checks app::parseCommandLine and app::typedFolder directly, and also starts the built program
// (DRAVINA_FILES_BINARY) as a child process and checks its exit status and its two output streams.
// It also checks Qt's Italian texts, the design font's room in the captions, the title throttle
// and the width of the error box.
class TestApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void listingOptions_data();
    void listingOptions();
    void typedFolder_data();
    void typedFolder();
    void programNameInTheUsage_data();
    void programNameInTheUsage();
#ifdef Q_OS_UNIX
    void commandLineTakesTheFolderBytes();
#endif
    void theProgramAnswers_data();
    void theProgramAnswers();
#ifdef Q_OS_UNIX
    void theProgramLists_data();
    void theProgramLists();
    void theProgramSaysWhatItSkipped();
#endif
    void qtSpeaksItalian();
    void printDialogSpeaksItalian();
    void designFontFitsTheCaptions_data();
    void designFontFitsTheCaptions();
    void titlesAtMostOncePerFrame();
    void errorBoxIsAsWideAsItsCaption_data();
    void errorBoxIsAsWideAsItsCaption();

private:
    // The fixture of the command-line rows. The _data functions build their paths from it, which
    // works because Qt Test runs initTestCase before them. Its contents are removed with the test
    // object.
    QTemporaryDir dir_;
};

void TestApp::initTestCase()
{
    QVERIFY(dir_.isValid());
    // A trailing "/" makes a folder. The rest are files, and "nome con spazi è" checks blanks and
    // an accented letter in a path.
    testing::makeFiles(dir_.path(), {"cartella/", "file.txt", "nome con spazi è/"});
}

void TestApp::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("folder"); // relative to the fixture; "~" the home folder
    // Only a part of the message is compared, because usage errors carry the whole usage after the
    // problem.
    QTest::addColumn<QString>("message"); // a part of the message; empty: none at all

    // With no folder the result's folder is a null byte array, as commandLine expects from an
    // empty column.
    QTest::newRow("no arguments") << QStringList{} << Action::Run << QString() << QString();
    QTest::newRow("a folder") << QStringList{dir_.filePath("cartella")} << Action::Run << "cartella" << QString();
    QTest::newRow("a folder with blanks and an accent")
        << QStringList{dir_.filePath("nome con spazi è")} << Action::Run << "nome con spazi è" << QString();
    QTest::newRow("a folder after --") << QStringList{"--", dir_.filePath("cartella")} << Action::Run << "cartella"
                                       << QString();
    // Not checked here: the window reads it, and says why it cannot.
    QTest::newRow("a missing folder") << QStringList{dir_.filePath("manca")} << Action::Run << "manca" << QString();
    QTest::newRow("a file, not a folder")
        << QStringList{dir_.filePath("file.txt")} << Action::Run << "file.txt" << QString();
    QTest::newRow("two folders") << QStringList{dir_.filePath("cartella"), dir_.path()} << Action::UsageError
                                 << QString() << "si può indicare una sola cartella";
    QTest::newRow("an unknown option") << QStringList{"--nonsense"} << Action::UsageError << QString()
                                       << "opzione sconosciuta: --nonsense";
    QTest::newRow("an unknown short option")
        << QStringList{"-x"} << Action::UsageError << QString() << "opzione sconosciuta: -x";
    QTest::newRow("--help") << QStringList{"--help"} << Action::Help << QString() << "Uso: dravina-files";
    // -h wins over a folder given with it: the result is Help, and no folder is kept.
    QTest::newRow("-h, also with a folder")
        << QStringList{"-h", dir_.filePath("cartella")} << Action::Help << QString() << "Opzioni:";
    // DRAVINA_VERSION is joined to the literal at compile time, so the expected line follows the
    // version the program was built with.
    QTest::newRow("--version") << QStringList{"--version"} << Action::Version << QString()
                               << "Dravina Files " DRAVINA_VERSION "\n";
    QTest::newRow("--elenco of a folder")
        << QStringList{"--elenco", dir_.filePath("cartella")} << Action::List << "cartella" << QString();
    QTest::newRow("--csv of a folder") << QStringList{"--csv", "--sottocartelle", dir_.filePath("cartella")}
                                       << Action::List << "cartella" << QString();
    // A listing with no folder: the folder stays null, and theProgramLists shows that the current
    // folder is then listed.
    QTest::newRow("--riepilogo of one extension")
        << QStringList{"--riepilogo", "--estensione", "txt"} << Action::List << QString() << QString();
    QTest::newRow("--csv beside --elenco") << QStringList{"--csv", "--elenco"} << Action::UsageError << QString()
                                           << "--elenco, --csv e --riepilogo non vanno insieme";
    QTest::newRow("--numera with --csv") << QStringList{"--csv", "--numera", "3"} << Action::UsageError << QString()
                                         << "--numera e --nascondi-estensioni valgono con --elenco";
    QTest::newRow("--elenco of the current folder")
        << QStringList{"--elenco"} << Action::List << QString() << QString();
    QTest::newRow("--elenco of two folders") << QStringList{"--elenco", dir_.filePath("cartella"), dir_.path()}
                                             << Action::UsageError << QString() << "si può indicare una sola cartella";
    // --sottocartelle is the one listing option that does not ask for --elenco; without a listing
    // it goes to the window.
    QTest::newRow("--sottocartelle for the window")
        << QStringList{"--sottocartelle", dir_.filePath("cartella")} << Action::Run << "cartella" << QString();
    // The listing's own options ask for a listing.
    QTest::newRow("--numera without --elenco") << QStringList{"--numera", "3"} << Action::UsageError << QString()
                                               << "--numera, --nascondi-estensioni e --estensione valgono con --elenco";
    QTest::newRow("--nascondi-estensioni without --elenco")
        << QStringList{"--nascondi-estensioni", "--sottocartelle"} << Action::UsageError << QString()
        << "valgono con --elenco";
    QTest::newRow("--estensione without --elenco") << QStringList{"--estensione", "txt", dir_.filePath("cartella")}
                                                   << Action::UsageError << QString() << "valgono con --elenco";
    QTest::newRow("--numera of letters") << QStringList{"--elenco", "--numera", "abc"} << Action::UsageError
                                         << QString() << "--numera vuole un numero intero: abc";
    QTest::newRow("--numera of a fraction") << QStringList{"--elenco", "--numera", "1.5"} << Action::UsageError
                                            << QString() << "--numera vuole un numero intero: 1.5";
    QTest::newRow("--numera of a sign alone") << QStringList{"--elenco", "--numera=-"} << Action::UsageError
                                              << QString() << "--numera vuole un numero intero: -";
    // "--numera=" gives an empty value, which is not a number. "--numera" at the end has no value
    // at all, which is a different message.
    QTest::newRow("--numera of nothing") << QStringList{"--elenco", "--numera="} << Action::UsageError << QString()
                                         << "--numera vuole un numero intero";
    QTest::newRow("--numera with no value")
        << QStringList{"--elenco", "--numera"} << Action::UsageError << QString() << "manca il valore di un'opzione";
    QTest::newRow("--estensione of a dot alone") << QStringList{"--elenco", "--estensione", "."} << Action::UsageError
                                                 << QString() << "--estensione vuole un'estensione, come .txt";
    QTest::newRow("--estensione of blanks") << QStringList{"--elenco", "--estensione", "  "} << Action::UsageError
                                            << QString() << "--estensione vuole un'estensione";
}

// numberFrom is compared as text: the parser keeps the start as typed, after trimming, not as a
// number. A null QString means no numbering.
void TestApp::listingOptions_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QString>("numberFrom"); // null: no numbering
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("extension");

    QTest::newRow("--elenco alone") << QStringList{"--elenco"} << Action::List << false << QString() << false
                                    << QString();
    // The extension comes back with its dot added: "txt" gives ".txt".
    QTest::newRow("every option") << QStringList{"--elenco", "--sottocartelle",       "--numera",
                                                 "5",        "--nascondi-estensioni", "--estensione",
                                                 "txt"}
                                  << Action::List << true << "5" << true << ".txt";
    // Options may follow the folder. "007" keeps its leading zeros, since the value stays text.
    QTest::newRow("options after the folder")
        << QStringList{dir_.path(), "--numera=007", "--elenco"} << Action::List << false << "007" << false << QString();
    // "-3" right after --numera is taken as its value, not as an unknown short option.
    QTest::newRow("a negative start, after its option")
        << QStringList{"--elenco", "--numera", "-3"} << Action::List << false << "-3" << false << QString();
    QTest::newRow("a negative start") << QStringList{"--elenco", "--numera=-3"} << Action::List << false << "-3"
                                      << false << QString();
    // Blanks around the value are trimmed and the plus sign is kept: " +12 " gives "+12".
    QTest::newRow("a plus sign and blanks")
        << QStringList{"--elenco", "--numera", " +12 "} << Action::List << false << "+12" << false << QString();
    QTest::newRow("an extension with its dot")
        << QStringList{"--elenco", "--estensione", ".md"} << Action::List << false << QString() << false << ".md";
    // When --estensione is given twice, the last one counts, so ".è" and not ".TXT" is kept; a
    // letter outside ASCII is accepted.
    QTest::newRow("an extension in capitals, not text of ASCII")
        << QStringList{"--elenco", "--estensione=TXT", "--estensione", "è"} << Action::List << false << QString()
        << false << ".è";
    QTest::newRow("--sottocartelle alone: the window")
        << QStringList{"--sottocartelle"} << Action::Run << true << QString() << false << QString();
    QTest::newRow("no options: the window") << QStringList{} << Action::Run << false << QString() << false << QString();
}

// Each argument is turned into the bytes the operating system would pass, through pathBytes, so
// the parser sees what a real start gives it. None of these rows may produce a message.
void TestApp::listingOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(bool, subfolders);
    QFETCH(QString, numberFrom);
    QFETCH(bool, hide);
    QFETCH(QString, extension);
    QList<QByteArray> raw{"dravina-files"};
    for (const QString &a : arguments)
        raw.append(testing::pathBytes(a));
    const StartRequest r = app::parseCommandLine(raw);
    QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
    QCOMPARE(r.action, action);
    QCOMPARE(r.subfolders, subfolders);
    // A start is present exactly when the column is not null; its text is compared only then.
    QCOMPARE(r.numberFrom.has_value(), !numberFrom.isNull());
    if (r.numberFrom)
        QCOMPARE(*r.numberFrom, numberFrom);
    QCOMPARE(r.hideExtensions, hide);
    QCOMPARE(r.extension, extension);
}

// What a user may type or paste as a folder, and the folder it names.
void TestApp::typedFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder"); // "~" at its start stands for the home folder
    QTest::newRow("as typed") << "/tmp/a"
                              << "/tmp/a";
    QTest::newRow("blanks around") << " \t /tmp/a b \n"
                                   << "/tmp/a b";
    QTest::newRow("in double quotes") << "\"/tmp/a b\""
                                      << "/tmp/a b";
    QTest::newRow("in single quotes") << "'/tmp/a b'"
                                      << "/tmp/a b";
    QTest::newRow("blanks around and inside the quotes") << "  \" /tmp/a \"  "
                                                         << "/tmp/a";
    // Quotes that do not match each other are not stripped, and a lone quote is kept as the name.
    QTest::newRow("quotes that do not match") << "\"/tmp/a'"
                                              << "\"/tmp/a'";
    QTest::newRow("one quote") << "\""
                               << "\"";
    // Quotes with nothing inside give no folder, like an empty field.
    QTest::newRow("empty quotes") << "''" << QString();
    QTest::newRow("the home folder") << "~"
                                     << "~";
    QTest::newRow("below the home folder") << "~/x y"
                                           << "~/x y";
    QTest::newRow("the home folder, quoted") << "\"~/x\""
                                             << "~/x";
    // "~" stands for the home folder only at the start.
    QTest::newRow("a tilde that names no home folder") << "/tmp/~/a"
                                                       << "/tmp/~/a";
    QTest::newRow("a URL with an escaped blank") << "file:///tmp/a%20b"
                                                 << "/tmp/a b";
    QTest::newRow("a URL in capitals, quoted") << "'FILE:///tmp/x'"
                                               << "/tmp/x";
    // A file URL whose blank is not escaped is still read as a path; a web address is not, and
    // comes back as typed.
    QTest::newRow("a URL with its path not escaped") << "file:///tmp/a b"
                                                     << "/tmp/a b";
    QTest::newRow("a web address is no folder") << "https://example.org/x"
                                                << "https://example.org/x";
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("only blanks") << " \t  " << QString();
}

// The expected text goes through fs::pathOf, so both sides are compared as path bytes.
void TestApp::typedFolder()
{
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    // For example, "~/x y" becomes QDir::homePath() followed by "/x y".
    if (folder.startsWith(u'~'))
        folder = QDir::homePath() + folder.mid(1);
    QCOMPARE(app::typedFolder(typed), fs::pathOf(folder));
#ifdef Q_OS_UNIX
    // A URL names bytes that are not text too: the path is those bytes.
    QCOMPARE(app::typedFolder(QStringLiteral("file:///tmp/caf%E9")), QByteArray("/tmp/caf\xE9"));
#endif
}

// The usage names the program by the last part of its path, with ".exe" dropped whatever its case,
// while the name's own case is kept. An empty name falls back to "dravina-files".
void TestApp::programNameInTheUsage_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("name");
    QTest::newRow("installed") << QByteArray("/usr/bin/dravina-files") << "dravina-files";
    QTest::newRow("from its folder") << QByteArray("./dravina-files") << "dravina-files";
    // Backslashes separate folders here too, even though the path arrives as bytes.
    QTest::newRow("Windows path") << QByteArray("C:\\Programmi\\Dravina Files\\dravina-files.exe") << "dravina-files";
    QTest::newRow("Windows, in capitals") << QByteArray("C:/DRAVINA-FILES.EXE") << "DRAVINA-FILES";
    QTest::newRow("no name") << QByteArray() << "dravina-files";
}

void TestApp::programNameInTheUsage()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, name);
    // --help puts the whole usage in the message, which is what is checked.
    const StartRequest r = app::parseCommandLine({program, "--help"});
    QVERIFY2(r.message.contains("Uso: " + name + " [opzioni] [CARTELLA]\n"), qPrintable(r.message));
}

// The program's name is given as a full path, so the checks below also show that the usage names
// it by its last part only.
void TestApp::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QList<QByteArray> raw{"/usr/bin/dravina-files"};
    for (const QString &a : arguments)
        raw.append(testing::pathBytes(a));
    const StartRequest r = app::parseCommandLine(raw);
    QCOMPARE(r.action, action);
    // An empty column means no folder (a null byte array). Otherwise the folder is the fixture's
    // path in bytes: for "cartella", pathBytes of dir_.path() + "/cartella".
    QCOMPARE(r.folder, folder.isEmpty() ? QByteArray() : testing::pathBytes(dir_.filePath(folder)));
    if (message.isEmpty())
        QCOMPARE(r.message, QString());
    else
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
    // A usage error ends with the full usage, after a newline that follows the problem.
    if (action == Action::UsageError) { // the usage follows the problem
        QVERIFY2(r.message.contains("\nUso: dravina-files [opzioni] [CARTELLA]\n"), qPrintable(r.message));
        QVERIFY(r.message.endsWith(u'\n'));
    }
}

#ifdef Q_OS_UNIX
// The folder's last byte, 0xE9, is not valid UTF-8 on its own, so decoding and re-encoding the
// name would change it.
void TestApp::commandLineTakesTheFolderBytes()
{
    // A folder whose name is not text: taken by its bytes, not by a decoding of them.
    const QByteArray folder = testing::pathBytes(dir_.path()) + "/caf\xe9";
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    // A trailing "/./" is dropped: the result is the folder's bytes exactly.
    const StartRequest r = app::parseCommandLine({"dravina-files", folder + "/./"});
    ::rmdir(folder.constData());
    QCOMPARE(r.action, Action::Run);
    QCOMPARE(r.folder, folder);
    QCOMPARE(r.message, QString());
    // In a message, a byte that cannot be decoded is shown as U+FFFD.
    const QString missing =
        app::startFolderProblem("/nessuna/caf\xe9", inherited::errorFor(inherited::Cause::PathNotFound));
    QVERIFY2(missing.startsWith(QString::fromUtf8("La cartella \"/nessuna/caf\uFFFD\" non esiste.")),
             qPrintable(missing));
}
#endif

// The status column is the exit code: 0 for help, version and the screenshot run, 2 for a usage
// error, 1 when there is no display.
void TestApp::theProgramAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the whole standard output, or its start for the help
    QTest::addColumn<QString>("err"); // a part of the standard error; empty: nothing there

    // Only the start of the help is compared; its option lines are checked by one sample in
    // theProgramAnswers.
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "Uso: dravina-files [opzioni] [CARTELLA]\n"
                               "       dravina-files --elenco [--sottocartelle] [--numera N] [--nascondi-estensioni]\n"
                               "                   [--estensione EST] [CARTELLA]\n"
                               "       dravina-files --csv [--sottocartelle] [--estensione EST] [CARTELLA]\n"
                               "       dravina-files --riepilogo [--sottocartelle] [--estensione EST] [CARTELLA]\n"
                               "Elenca in un testo semplice i nomi dei file di una cartella.\n"
                            << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Dravina Files " DRAVINA_VERSION "\n" << QString();
    QTest::newRow("--nonsense") << QStringList{"--nonsense"} << 2 << QString()
                                << "dravina-files: opzione sconosciuta: --nonsense\nUso: dravina-files";
    // The screenshot mode ends by itself; it shows no box, the message goes to standard error.
    QTest::newRow("a missing folder") << QStringList{MissingFolder} << 0 << QString()
                                      << "La cartella \"" + testing::asShown(MissingFolder)
            + "\" non esiste. Si apre la cartella personale";
#ifdef Q_OS_UNIX
    // Every row but the one above runs with no window system at all: the command line is
    // answered in a plain terminal, and the window says in Italian what it lacks. Windows always
    // has its own.
    QTest::newRow("no display") << QStringList{} << 1 << QString()
                                << "dravina-files: nessuno schermo grafico raggiungibile";
#endif
}

// Runs the built program with the row's arguments and compares its exit code and both streams. It
// fails on a run that lasts over 60 s or ends by a crash.
void TestApp::theProgramAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An English environment: the messages must be Italian all the same, and LC_ALL's UTF-8 makes
    // the output's bytes UTF-8.
    env.insert("LC_ALL", "C.UTF-8"); // Italian whatever the user's language
    env.insert("LANGUAGE", "en");
    const QString shot = dir_.filePath("finestra.png");
    // Only the screenshot row keeps the display variables. Every other row loses them, so the
    // window cannot open and only the command-line answer is checked.
    if (arguments.value(0) == MissingFolder) {
        env.insert("DRAVINA_FILES_SCREENSHOT", shot);
    } else {
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DRAVINA_FILES_BINARY), arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString stdOut = printed(p.readAllStandardOutput());
    const QString stdErr = printed(p.readAllStandardError());
    QCOMPARE(p.exitCode(), status);
    // In screenshot mode the program prints the image's path and a newline on standard output.
    if (env.contains("DRAVINA_FILES_SCREENSHOT"))
        QCOMPARE(stdOut, shot + '\n');
    else if (arguments.value(0) == u"--help")
        QVERIFY2(stdOut.startsWith(out) && stdOut.contains("  -v, --version  "), qPrintable(stdOut));
    else
        QCOMPARE(stdOut, out);
    if (err.isEmpty())
        QCOMPARE(stdErr, QString());
    else
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

#ifdef Q_OS_UNIX
namespace {

// Runs the built program in `folder` with no window system, as a terminal would; `user` other
// than empty runs it as that user id through setpriv.
struct Ran {
    // -1 means that the run did not end normally within 60 s; out and err then stay empty.
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs the built program with no display variables, in folder as its working directory, so a
// listing with no folder lists folder. A non-empty asUser is a command and its arguments to put in
// front of the program, as setpriv is used below.
Ran runProgram(const QStringList &arguments, const QString &folder, const QStringList &asUser = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("LANGUAGE", "en");
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    if (asUser.isEmpty())
        p.start(QStringLiteral(DRAVINA_FILES_BINARY), arguments);
    else
        p.start(asUser.first(), asUser.mid(1) + QStringList{QStringLiteral(DRAVINA_FILES_BINARY)} + arguments);
    Ran r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    // Kept as bytes: the listing ends its lines with "\r\n" and is compared byte for byte.
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

// Each row runs in a tree that theProgramLists makes anew, and the tree is also the working
// directory.
void TestApp::theProgramLists_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" at the start stands for the fixture's path
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // the whole standard output
    QTest::addColumn<QString>("err"); // a part of the standard error; empty: nothing there

    // Only files directly in the folder, in name order and ending with "\r\n". ".nascosto.txt" and
    // the folders are left out.
    QTest::newRow("the current folder's own files")
        << QStringList{"--elenco"} << 0 << QByteArray("a.md\r\nb.txt\r\n") << QString();
    // Paths are relative to the tree and use "/". The .git folder's file and the hidden file are
    // absent. The name with byte 0xE9 is printed with U+FFFD, in UTF-8 as EF BF BD. "notes.txt"
    // comes before "README", so the order ignores case.
    QTest::newRow("the whole tree") << QStringList{"--elenco", "--sottocartelle", "@"} << 0
                                    << QByteArray("a.md\r\nb.txt\r\nsub/c.txt\r\nsub/caf\xEF\xBF\xBD.txt\r\n"
                                                  "sub/deeper/d.txt\r\nv1.2/notes.txt\r\nv1.2/README\r\n")
                                    << QString();
    // The numbers keep rising from 9 to 15 across folders. Only a file's own extension is hidden:
    // "v1.2/notes" keeps the folder's dot, and "README", which has none, is unchanged.
    QTest::newRow("numbered from 9, extensions hidden")
        << QStringList{"--elenco", "--sottocartelle", "--numera", "9", "--nascondi-estensioni"} << 0
        << QByteArray("9 - a\r\n10 - b\r\n11 - sub/c\r\n12 - sub/caf\xEF\xBF\xBD\r\n13 - sub/deeper/d\r\n"
                      "14 - v1.2/notes\r\n15 - v1.2/README\r\n")
        << QString();
    // "sub" is relative to the working directory, and the names are given relative to sub.
    QTest::newRow("one extension, in the own names")
        << QStringList{"--elenco", "--sottocartelle", "--estensione", "txt", "sub"} << 0
        << QByteArray("c.txt\r\ncaf\xEF\xBF\xBD.txt\r\ndeeper/d.txt\r\n") << QString();
    // An empty tree is no error: status 0 and nothing printed.
    QTest::newRow("a tree with no files")
        << QStringList{"--elenco", "--sottocartelle", "@/vuota"} << 0 << QByteArray() << QString();
    // The folder is quoted as it was given, with "@" replaced below by the tree's path.
    QTest::newRow("a missing folder") << QStringList{"--elenco", "@/manca"} << 1 << QByteArray()
                                      << "dravina-files: impossibile elencare \"@/manca\": Impossibile trovare il "
                                         "percorso";
    QTest::newRow("a missing tree") << QStringList{"--elenco", "--sottocartelle", "@/manca"} << 1 << QByteArray()
                                    << "dravina-files: impossibile elencare \"@/manca\": Impossibile trovare il "
                                       "percorso";
    // Only the start of the message is fixed; the cause after it is not compared.
    QTest::newRow("a file, not a folder") << QStringList{"--elenco", "--sottocartelle", "@/b.txt"} << 1 << QByteArray()
                                          << "dravina-files: impossibile elencare \"@/b.txt\": ";
    QTest::newRow("--numera without --elenco") << QStringList{"--numera", "3"} << 2 << QByteArray()
                                               << "dravina-files: --numera, --nascondi-estensioni e --estensione "
                                                  "valgono con --elenco\nUso: dravina-files";
    QTest::newRow("--numera of letters") << QStringList{"--elenco", "--numera", "abc"} << 2 << QByteArray()
                                         << "dravina-files: --numera vuole un numero intero: abc\nUso: dravina-files";
}

// The file whose name is not UTF-8 is made with open() on its bytes. O_EXCL makes the test fail if
// it is already there rather than reuse it.
void TestApp::theProgramLists()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    QTemporaryDir tree;
    testing::makeFiles(tree.path(),
                       {"b.txt", "a.md", ".nascosto.txt", "sub/c.txt", "sub/deeper/d.txt", "sub/.git/config",
                        "v1.2/README", "v1.2/notes.txt", "vuota/"});
    const QByteArray notText = testing::pathBytes(tree.path()) + "/sub/caf\xE9.txt";
    const int fd = ::open(notText.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // "@" is replaced both in the arguments and in the expected error, so messages quote the real
    // path.
    for (QString &a : arguments)
        if (a.startsWith(u'@'))
            a = tree.path() + a.mid(1);
    err.replace(u'@', tree.path());

    const Ran ran = runProgram(arguments, tree.path());
    ::unlink(notText.constData());

    QCOMPARE(ran.status, status);
    QCOMPARE(ran.out, out);
    if (err.isEmpty())
        QCOMPARE(ran.err, QString());
    else
        QVERIFY2(ran.err.contains(err), qPrintable(ran.err));
}

// Checks that folders the program may not read are left out of the listing, and that they are
// named on standard error with status 1.
void TestApp::theProgramSaysWhatItSkipped()
{
    // A folder of the tree it may not read: listed without it, named on standard error, status 1.
    // Root reads every folder: there the program runs as "nobody".
    QStringList asUser;
    // Root ignores folder permissions, so the program is run as uid and gid 65534 with no extra
    // groups. Without setpriv the test is skipped.
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("running as root, and no setpriv to run the program as another user");
        asUser = QStringList{setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    QTemporaryDir tree;
    // The temporary folder gets read and enter rights for group and others, so the other user can
    // reach the tree.
    QVERIFY(QFile::setPermissions(tree.path(),
                                  QFile::permissions(tree.path()) | QFile::ReadOther | QFile::ExeOther
                                      | QFile::ReadGroup | QFile::ExeGroup));
    testing::makeFiles(
        tree.path(),
        {"a.txt", "chiusa/segreto.txt", "chiusa/dentro/x.txt", "sub/b.txt", "sub/chiusa anche/y.txt", "sub/z.txt"});
    const QStringList locked{"chiusa", "sub/chiusa anche"};
    // No permissions at all: only root could enter these folders.
    for (const QString &l : locked)
        QVERIFY(QFile::setPermissions(tree.filePath(l), {}));
    // Gives the owner his rights back when the test ends, even after a failed check, so the
    // temporary folder can delete what is inside.
    const testing::ScopeExit unlock{[&] {
        for (const QString &l : locked)
            QFile::setPermissions(tree.filePath(l), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }};

    // Run from the root folder with the tree's absolute path: the names printed are still relative
    // to the tree.
    const Ran ran = runProgram({"--elenco", "--sottocartelle", tree.path()}, QDir::rootPath(), asUser);

    // "chiusa/dentro" lies inside a locked folder and is never reached, so it is not named and
    // only the 2 locked folders are counted.
    QCOMPARE(ran.status, 1);
    QCOMPARE(ran.out, QByteArray("a.txt\r\nsub/b.txt\r\nsub/z.txt\r\n"));
    QVERIFY2(ran.err.startsWith(QStringLiteral("2 cartelle non sono nell'elenco")), qPrintable(ran.err));
    QVERIFY2(ran.err.contains(QStringLiteral("\nchiusa (")), qPrintable(ran.err));
    QVERIFY2(ran.err.contains(QStringLiteral("\nsub/chiusa anche (")), qPrintable(ran.err));
    QVERIFY2(!ran.err.contains(QStringLiteral("dentro")), qPrintable(ran.err));
}
#endif

// installItalianTranslations loads Qt's Italian texts and also makes Italian the default locale,
// as the last check shows.
void TestApp::qtSpeaksItalian()
{
    QVERIFY2(app::installItalianTranslations(*qApp), "qtbase_it.qm: is qt6-translations-l10n installed?");
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu returns; unique_ptr deletes it. The
    // text after a tab is the shortcut, so it is cut off before comparing.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text().section(u'\t', 0, 0);
    QVERIFY2(texts.contains(QStringLiteral("&Incolla")) && texts.contains(QStringLiteral("Seleziona tutto")),
             qPrintable(texts.join(u'|')));
    QCOMPARE(QLocale().language(), QLocale::Italian);
}

namespace {
// Every text a dialog shows: labels, buttons, group titles, tabs, list entries.
QStringList textsOf(const QWidget *dialog)
{
    // findChildren searches the whole tree of widgets, hidden ones too. Mnemonic "&" signs are
    // removed, so "&Incolla" is matched as "Incolla", and empty texts are dropped.
    QStringList texts;
    for (const QLabel *l : dialog->findChildren<QLabel *>())
        texts << l->text();
    for (const QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        texts << b->text();
    for (const QGroupBox *g : dialog->findChildren<QGroupBox *>())
        texts << g->title();
    for (const QTabWidget *t : dialog->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    for (const QComboBox *c : dialog->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    for (QString &t : texts)
        t.remove(u'&');
    texts.removeAll(QString());
    return texts;
}
} // namespace

void TestApp::printDialogSpeaksItalian()
{
#ifdef Q_OS_WIN
    QSKIP("Windows shows its own print dialog, in the system's language");
#else
    QVERIFY(app::installItalianTranslations(*qApp));
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    dialog.show();
    QStringList texts = textsOf(&dialog);
    // The printer's properties, where a queue is installed: their "Advanced" tab.
    if (auto *properties = dialog.findChild<QPushButton *>(QStringLiteral("properties"));
        properties && properties->isEnabled()) {
        testing::whenModal([&](QWidget *w) {
            texts << textsOf(w);
            static_cast<QDialog *>(w)->reject();
        });
        properties->click();
    }
    dialog.reject();
    QVERIFY2(texts.contains(QStringLiteral("Stampa fronte-retro")), qPrintable(texts.join(u'|')));
    // No English text may remain; a failure reports the English text it found.
    for (const char *english :
         {"Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding", "Advanced",
          "There are conflicts in some options. Please fix them.", "Print", "Copies", "Options", "Properties"})
        QVERIFY2(!texts.contains(QLatin1String(english)), english);
#endif
}

// Widths are in twips, 15 to a pixel at the design's 96 DPI: 2145 twips are 143 px. The kind
// decides how much of the width the text may take.
void TestApp::designFontFitsTheCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<QString>("kind");
    QTest::newRow("Check2(0)") << "Nascondi le estensioni" << 2145 << "check";
    QTest::newRow("Check2(1)") << "Numera i files" << 1485 << "check";
    QTest::newRow("Check2(2)") << "Gruppi di 10" << 1485 << "check";
    QTest::newRow("Check2(3)") << "Estensioni Minuscolo= Maiuscolo" << 2685 << "check";
    QTest::newRow("Check1") << "Numera da >" << 1725 << "check";
    QTest::newRow("Command1") << "<= Aggiorna" << 1200 << "button";
    QTest::newRow("Command2") << "Cerca" << 675 << "button";
    QTest::newRow("Label1") << "Estensioni files nell'elenco" << 2655 << "label";
}

// Run by ctest at device pixel ratio 1 and, as tst_app_dpr2, at 2.
void TestApp::designFontFitsTheCaptions()
{
    QFETCH(QString, caption);
    QFETCH(int, widthTwips);
    QFETCH(QString, kind);
    // The dpr2 run sets QT_SCALE_FACTOR; Qt must then report that ratio.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    const QFont font = app::designSansFont(8.25);
    // The design face must really be found, at exactly 8.25 points, or the measured widths would
    // be another face's.
    QCOMPARE(QFontInfo(font).family(), app::designSansFamily()); // fonts-liberation is installed
    QCOMPARE(QFontInfo(font).pointSizeF(), 8.25);

    const int width = inherited::twipsToPxX(widthTwips);
    // Integer division: 1485 twips give 99 px.
    QCOMPARE(width, widthTwips / 15); // the design's 96 DPI
    const qreal text = QFontMetricsF(font).horizontalAdvance(caption);
    QStyle *style = qApp->style();
    qreal room = width;
    // A check box loses its indicator and the space after it. A label keeps its whole width. A
    // button keeps its contents rectangle less a margin on each side, at the design's 23 px
    // height.
    if (kind == u"check") {
        room -= style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    } else if (kind == u"button") {
        QPushButton button(caption);
        button.setFont(font);
        button.resize(width, 23);
        QStyleOptionButton opt;
        opt.initFrom(&button);
        opt.text = caption;
        room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, &button).width()
            - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &opt, &button);
    }
    QVERIFY2(text <= room, qPrintable(QStringLiteral("%1 px of text, %2 px of room").arg(text).arg(room)));
}

// Sets 20000 titles in a tight loop. The first must show at once; after that at most one may show
// per frame, in order.
void TestApp::titlesAtMostOncePerFrame()
{
    QWidget window;
    view::TitleThrottle titles(&window);
    QList<int> shown;
    QObject::connect(&window, &QWidget::windowTitleChanged, [&](const QString &t) { shown.append(t.toInt()); });
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= 20000; ++i)
        titles.set(QString::number(i));
    const qint64 spent = clock.elapsed();
    // The first is shown at once; then at most one a frame, in order.
    QCOMPARE(shown.first(), 1);
    // The allowance is one title per frame spent plus two. For example, 50 ms spent with frames of
    // 10 ms would allow up to 7 titles.
    QVERIFY2(shown.size() <= spent / view::TitleThrottle::FrameMs + 2,
             qPrintable(QStringLiteral("%1 titles in %2 ms").arg(shown.size()).arg(spent)));
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    // The latest arrives within a frame, without another call.
    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("20000"), 1000);
    // setNow is never held back.
    titles.set(QStringLiteral("20001"));
    // setNow shows "20002" at once, and the "20001" held back before it must not appear
    // afterwards.
    titles.setNow(QStringLiteral("20002"));
    QCOMPARE(window.windowTitle(), QStringLiteral("20002"));
    // Three frames is long enough for any title still held back to have been shown.
    QTest::qWait(3 * view::TitleThrottle::FrameMs);
    QCOMPARE(window.windowTitle(), QStringLiteral("20002")); // nothing older comes after it
}

// A long title over a short text, and a short title: the box must fit its title in both cases.
void TestApp::errorBoxIsAsWideAsItsCaption_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("a short text under a long cause")
        << "Errore: Errore di accesso al percorso o al file (il file è stato sostituito durante lo spostamento)"
        << "Impossibile rinominare!";
    QTest::newRow("a short caption") << "Errore: Disco pieno"
                                     << "Impossibile salvare il file!";
}

// The box's width must reach the title's width in the title-bar font plus
// app::CaptionDecorationPx, so the whole title is shown.
void TestApp::errorBoxIsAsWideAsItsCaption()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    std::unique_ptr<QMessageBox> box = app::makeCriticalBox(nullptr, title, text);
    box->show();
    // The box is measured only once it is exposed, when its size has been set.
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const int caption = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
    QVERIFY2(box->width() >= caption + app::CaptionDecorationPx,
             qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(caption + app::CaptionDecorationPx)));
    QCOMPARE(box->text(), text);
    box->close();
}

DVF_TEST_CLASS(TestApp);
#include "tst_app.moc"
