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
#ifdef Q_OS_UNIX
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
const QString MissingFolder = QStringLiteral("/nessuna/cartella");
#endif

// What the program printed, as text; Windows' text mode ends each line with "\r\n".
QString printed(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

} // namespace

class TestApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void programNameInTheUsage_data();
    void programNameInTheUsage();
#ifdef Q_OS_UNIX
    void commandLineTakesTheFolderBytes();
#endif
    void theProgramAnswers_data();
    void theProgramAnswers();
    void qtSpeaksItalian();
    void printDialogSpeaksItalian();
    void designFontFitsTheCaptions_data();
    void designFontFitsTheCaptions();
    void titlesAtMostOncePerFrame();
    void errorBoxIsAsWideAsItsCaption_data();
    void errorBoxIsAsWideAsItsCaption();

private:
    QTemporaryDir dir_;
};

void TestApp::initTestCase()
{
    QVERIFY(dir_.isValid());
    testing::makeFiles(dir_.path(), {"cartella/", "file.txt", "nome con spazi è/"});
}

void TestApp::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("folder"); // relative to the fixture; "~" the home folder
    QTest::addColumn<QString>("message"); // a part of the message; empty: none at all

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
    QTest::newRow("-h, also with a folder")
        << QStringList{"-h", dir_.filePath("cartella")} << Action::Help << QString() << "Opzioni:";
    QTest::newRow("--version") << QStringList{"--version"} << Action::Version << QString()
                               << "Dravina Files " DRAVINA_VERSION "\n";
}

void TestApp::programNameInTheUsage_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("name");
    QTest::newRow("installed") << QByteArray("/usr/bin/dravina-files") << "dravina-files";
    QTest::newRow("from its folder") << QByteArray("./dravina-files") << "dravina-files";
    QTest::newRow("Windows path") << QByteArray("C:\\Programmi\\Dravina Files\\dravina-files.exe") << "dravina-files";
    QTest::newRow("Windows, in capitals") << QByteArray("C:/DRAVINA-FILES.EXE") << "DRAVINA-FILES";
    QTest::newRow("no name") << QByteArray() << "dravina-files";
}

void TestApp::programNameInTheUsage()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, name);
    const StartRequest r = app::parseCommandLine({program, "--help"});
    QVERIFY2(r.message.contains("Uso: " + name + " [opzioni] [CARTELLA]\n"), qPrintable(r.message));
}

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
    QCOMPARE(r.folder, folder.isEmpty() ? QByteArray() : testing::pathBytes(dir_.filePath(folder)));
    if (message.isEmpty())
        QCOMPARE(r.message, QString());
    else
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
    if (action == Action::UsageError) { // the usage follows the problem
        QVERIFY2(r.message.contains("\nUso: dravina-files [opzioni] [CARTELLA]\n"), qPrintable(r.message));
        QVERIFY(r.message.endsWith(u'\n'));
    }
}

#ifdef Q_OS_UNIX
void TestApp::commandLineTakesTheFolderBytes()
{
    // A folder whose name is not text: taken by its bytes, not by a decoding of them.
    const QByteArray folder = testing::pathBytes(dir_.path()) + "/caf\xe9";
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    const StartRequest r = app::parseCommandLine({"dravina-files", folder + "/./"});
    ::rmdir(folder.constData());
    QCOMPARE(r.action, Action::Run);
    QCOMPARE(r.folder, folder);
    QCOMPARE(r.message, QString());
    const QString missing =
        app::startFolderProblem("/nessuna/caf\xe9", inherited::errorFor(inherited::Cause::PathNotFound));
    QVERIFY2(missing.startsWith(QString::fromUtf8("La cartella \"/nessuna/caf\uFFFD\" non esiste.")),
             qPrintable(missing));
}
#endif

void TestApp::theProgramAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // the whole standard output, or its start for the help
    QTest::addColumn<QString>("err"); // a part of the standard error; empty: nothing there

    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "Uso: dravina-files [opzioni] [CARTELLA]\n"
                               "       dravina-files --elenco [--sottocartelle] [--numera N] [--nascondi-estensioni]\n"
                               "                   [--estensione EST] [CARTELLA]\n"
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

void TestApp::theProgramAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8"); // Italian whatever the user's language
    env.insert("LANGUAGE", "en");
    const QString shot = dir_.filePath("finestra.png");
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

void TestApp::qtSpeaksItalian()
{
    QVERIFY2(app::installItalianTranslations(*qApp), "qtbase_it.qm: is qt6-translations-l10n installed?");
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
    QLineEdit edit;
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
    for (const char *english :
         {"Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding", "Advanced",
          "There are conflicts in some options. Please fix them.", "Print", "Copies", "Options", "Properties"})
        QVERIFY2(!texts.contains(QLatin1String(english)), english);
#endif
}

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
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    const QFont font = app::designSansFont(8.25);
    QCOMPARE(QFontInfo(font).family(), app::designSansFamily()); // fonts-liberation is installed
    QCOMPARE(QFontInfo(font).pointSizeF(), 8.25);

    const int width = inherited::twipsToPxX(widthTwips);
    QCOMPARE(width, widthTwips / 15); // the design's 96 DPI
    const qreal text = QFontMetricsF(font).horizontalAdvance(caption);
    QStyle *style = qApp->style();
    qreal room = width;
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
    QVERIFY2(shown.size() <= spent / view::TitleThrottle::FrameMs + 2,
             qPrintable(QStringLiteral("%1 titles in %2 ms").arg(shown.size()).arg(spent)));
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    // The latest arrives within a frame, without another call.
    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("20000"), 1000);
    // setNow is never held back.
    titles.set(QStringLiteral("20001"));
    titles.setNow(QStringLiteral("20002"));
    QCOMPARE(window.windowTitle(), QStringLiteral("20002"));
    QTest::qWait(3 * view::TitleThrottle::FrameMs);
    QCOMPARE(window.windowTitle(), QStringLiteral("20002")); // nothing older comes after it
}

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

void TestApp::errorBoxIsAsWideAsItsCaption()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    std::unique_ptr<QMessageBox> box = app::makeCriticalBox(nullptr, title, text);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const int caption = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
    QVERIFY2(box->width() >= caption + app::CaptionDecorationPx,
             qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(caption + app::CaptionDecorationPx)));
    QCOMPARE(box->text(), text);
    box->close();
}

DVF_TEST_CLASS(TestApp);
#include "tst_app.moc"
