// The real window at start-up: controls, menus, fields, the first listing and its caption.
#include "main_window/form1.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "inherited/units.h"
#include "window_fixture.h"
#include "view/rich_text_box.h"

#include <QAccessible>
#include <QFrame>
#include <QStyle>
#include <QStyleFactory>
#include <QMenuBar>
#include <QTimer>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class TestMainWindow : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpListing();
    void controlsAndMenus();
    void accessibleNames();
    void coloursUnderEveryStyle_data();
    void coloursUnderEveryStyle();
    void captionsFitTheirControls();
    void buildOptionsAndCaret();
    void buildOfAFolderThatIsGone();
#ifdef Q_OS_UNIX
    void startFolderThatCannotBeRead();
#endif
    void folderNamedOnTheCommandLine_data();
    void folderNamedOnTheCommandLine();
    void viewOperations();
};

void TestMainWindow::init()
{
    makeFolder({"b.txt", "A.TXT", "c.doc", "d.c", "e.cpp", "README", ".hidden", "sub/"});
}

void TestMainWindow::cleanup()
{
    leaveFolder();
}

void TestMainWindow::coloursUnderEveryStyle_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &name : QStyleFactory::keys())
        QTest::newRow(qPrintable(name)) << name;
}

// The coloured boxes show their colour whatever the style: Windows' own paints a closed list box as
// the system does, grey, unless the window sees to it.
void TestMainWindow::coloursUnderEveryStyle()
{
    QFETCH(QString, style);
    QStyle *previous = QApplication::style();
    const QString previousName = previous->name();
    QApplication::setStyle(style);
    testing::ScopeExit restore{[previousName] { QApplication::setStyle(previousName); }};
    auto f = open();
    QString mean;
    QVERIFY2(testing::showsPaleYellow(f->Drive1, &mean), qPrintable(mean));
}

void TestMainWindow::startUpListing()
{
    auto f = open();
    QCOMPARE(f->AppCaption, QStringLiteral("Dravina files directory by Vindrasco - ver.1.1.5"));
    QCOMPARE(f->windowTitle(), f->AppCaption + QStringLiteral(" | Presenti:6 - Visualizzati:6"));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("A.TXT\nb.txt\nc.doc\nd.c\ne.cpp\nREADME\n"));
    QStringList rows;
    for (int i = 0; i < f->List1->count(); ++i)
        rows << f->List1->item(i)->text();
    QCOMPARE(rows, (QStringList{" Non filtrare", ".c", ".cpp", ".doc", ".TXT", ".txt"}));
    QCOMPARE(f->List1->currentRow(), 0);
    QCOMPARE(f->Text1->text(), QStringLiteral("7"));
    QCOMPARE(f->File1.path(), testing::asShown(dir_->path()));
    QCOMPARE(f->Dir1->path(), dir_->path());
    QCOMPARE(f->LastDrive, f->Drive1->drive());
    // The folder's own separator and the name, and no second one between them.
    QVERIFY(f->TempFilePath.endsWith(QStringLiteral("/dvftmp.txt")));
    QVERIFY2(!f->TempFilePath.contains(QStringLiteral("//")), qPrintable(f->TempFilePath));
    QVERIFY(f->TempFilePath.startsWith(testing::privateFoldersPlace()));
    QVERIFY(!f->ExtHidden);
    QVERIFY(!f->KeepExtList);
    QVERIFY(f->EntryPath.isEmpty());
    QVERIFY(!f->SavedSelStart && !f->RestoreSelStart);
}

void TestMainWindow::controlsAndMenus()
{
    auto f = open();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));

    // The menu bar holds the four commands, then the one menu of what goes further, and nothing
    // hidden: the pop-up menu `testo` is no entry of it.
    QStringList bar;
    for (QAction *a : f->menuBar()->actions())
        if (a->isVisible())
            bar << a->text();
    QCOMPARE(f->menuBar()->actions().size(), bar.size());
    QCOMPARE(bar,
             (QStringList{"Apri testo in WordPad", "Apri Directory con Explorer", "Carica Ultima Configurazione",
                          "Vai al sito del programma", "Elenco"}));
    QCOMPARE(f->menuBar()->actions().last()->menu(), f->Elenco);
    QStringList further;
    for (QAction *a : f->Elenco->actions())
        further << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(further,
             (QStringList{"Includi le sottocartelle", "Vai alla cartella…", "-", "Riepilogo per estensione…",
                          "Salva l'elenco…", "Esporta in CSV…", "Confronta con un elenco salvato…", "-",
                          "Stampa l'elenco…", "Anteprima di stampa…"}));
    QVERIFY(f->Sottocartelle->isCheckable());
    QVERIFY(!f->Sottocartelle->isChecked()); // one folder at a time, until asked
    QCOMPARE(f->VaiCartella->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QCOMPARE(f->Stampa->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(f->SalvaElenco->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(f->Anteprima->shortcut().isEmpty());
    QVERIFY(!f->testo->menuAction()->isVisible());
    QStringList popup;
    for (QAction *a : f->testo->actions())
        popup << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(
        popup,
        (QStringList{"Seleziona tutto" + QString(15, u' ') + "CTRL+A", "Copia testo" + QString(21, u' ') + "CTRL+C",
                     "Incolla" + QString(29, u' ') + "CTRL+V", "-", "Rinomina file", "Copia il file", "Apri il file",
                     "-", "Cerca il testo evidenziato nel web"}));
    for (QAction *a : f->testo->actions())
        QVERIFY(a->shortcut().isEmpty());

    QCOMPARE(f->Command1->text(), QStringLiteral("<= Aggiorna"));
    QCOMPARE(f->Command2->text(), QStringLiteral("Cerca"));
    QCOMPARE(f->Check1->text(), QStringLiteral("Numera da >"));
    QCOMPARE(f->Check2[0]->text(), QStringLiteral("Nascondi le estensioni"));
    QCOMPARE(f->Check2[1]->text(), QStringLiteral("Numera i files"));
    QCOMPARE(f->Check2[2]->text(), QStringLiteral("Gruppi di 10"));
    QCOMPARE(f->Check2[3]->text(), QStringLiteral("Estensioni Minuscolo= Maiuscolo"));
    QCOMPARE(f->Label1->text(), QStringLiteral("Estensioni files nell'elenco"));
    QCOMPARE(f->Label1->toolTip(), QStringLiteral("Cliccare sull'estensione per filtrare"));
    QCOMPARE(f->Command1->backColor(), 0x00E0E0E0u);
    QCOMPARE(f->Command2->backColor(), 0x00E0E0E0u);
    QCOMPARE(inherited::refFromColor(f->RichTextBox1->palette().color(QPalette::Base)), 0x00FFFFC0u);
    QCOMPARE(inherited::refFromColor(f->Dir1->palette().color(QPalette::Base)), 0x00C0FFC0u);
    QCOMPARE(inherited::refFromColor(f->List1->palette().color(QPalette::Base)), 0x00FFC0FFu);
    QCOMPARE(inherited::refFromColor(f->Label2->palette().color(QPalette::WindowText)), 0x000000C0u);
    QCOMPARE(f->RichTextBox1->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(f->RichTextBox1->rightMargin(), 100000.0f);
    QVERIFY(!f->VScroll1->isVisible());
    QCOMPARE(f->VScroll1->minimum(), 0);
    QCOMPARE(f->VScroll1->maximum(), 2);
    QCOMPARE(f->VScroll1->value(), 1);
    QCOMPARE(f->VScroll1->Tag, QStringLiteral("1"));
    QVERIFY(!f->Timer1->isActive() && !f->Timer2->isActive());
    QCOMPARE(f->Timer1->interval(), 2000);
    QCOMPARE(f->Timer2->interval(), 500);
    // Design places in twips, as far as pixels allow.
    QCOMPARE(qRound(inherited::widthTwips(f->Drive1) / 15), 4700 / 15);
    QCOMPARE(qRound(inherited::leftTwips(f->Command2) / 15), 12500 / 15);
    QCOMPARE(f->Command2->parentWidget(), f->Frame2);
    // Tab order from the drive list on.
    QCOMPARE(f->Drive1->nextInFocusChain(), static_cast<QWidget *>(f->Dir1));
}

void TestMainWindow::accessibleNames()
{
    // Every control a screen reader can reach is named in Italian: by its caption or its own name.
    auto f = open();
    const QList<QWidget *> uncaptioned{f->VScroll1, f->Dir1, f->Text2, f->Text1, f->List1, f->RichTextBox1};
    for (QWidget *w : uncaptioned) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QVERIFY(a);
        QVERIFY2(a->text(QAccessible::Name).size() >= 5, w->metaObject()->className());
    }
    // Qt on Linux gives a combo box's current text as its name; the name is still set for the rest.
    QCOMPARE(f->Drive1->accessibleName(), QStringLiteral("Unità"));
    QCOMPARE(QAccessible::queryAccessibleInterface(f->Text2)->text(QAccessible::Name),
             QStringLiteral("Parola da cercare"));
}

void TestMainWindow::captionsFitTheirControls()
{
    // In the real window, with the fonts it gives its controls: no caption is cut off.
    auto f = open();
    QStyle *style = f->style();
    const int box = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    QList<QAbstractButton *> checks{f->Check1};
    for (auto *c : f->Check2)
        checks.append(c);
    for (QAbstractButton *c : checks) {
        const qreal text = QFontMetricsF(c->font()).horizontalAdvance(c->text());
        QVERIFY2(text + box <= c->width(), qPrintable(c->text()));
    }
    for (QPushButton *b : {static_cast<QPushButton *>(f->Command1), static_cast<QPushButton *>(f->Command2)}) {
        const qreal text = QFontMetricsF(b->font()).horizontalAdvance(b->text());
        QVERIFY2(text + 2 * style->pixelMetric(QStyle::PM_ButtonMargin) <= b->width(), qPrintable(b->text()));
    }
    QVERIFY(QFontMetricsF(f->Label1->font()).horizontalAdvance(f->Label1->text()) <= f->Label1->width());
}

void TestMainWindow::buildOptionsAndCaret()
{
    auto f = open();
    f->Check2[0]->setChecked(true); // hide
    f->Check2[1]->setChecked(true); // numbering
    f->Check1->setChecked(true);
    f->Text1->setText(QStringLiteral("007"));
    f->SavedSelStart = 12;
    f->Dravina();
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'),
             QStringLiteral("007 - A\n8 - b\n9 - c\n10 - d\n11 - e\n12 - README\n"));
    QCOMPARE(f->windowTitle(), f->AppCaption + QStringLiteral(" | Presenti:6 - Visualizzati:12"));
    QCOMPARE(f->Text1->text(), QStringLiteral("13"));
    QVERIFY(f->ExtHidden);
    QCOMPARE(f->RichTextBox1->selStart(), 12);
    QCOMPARE(f->RichTextBox1->selLength(), 0);
    QVERIFY(!f->SavedSelStart && !f->RestoreSelStart);

    // Continued numbering; a caret past the end stays at the end.
    f->SavedSelStart = 100000;
    f->Dravina();
    QVERIFY(f->RichTextBox1->text().remove(u'\r').startsWith(QStringLiteral("13 - A\n")));
    QCOMPARE(f->RichTextBox1->selStart(), f->RichTextBox1->text().size());
}

void TestMainWindow::buildOfAFolderThatIsGone()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps a folder listable while a handle on it lets it go: a refresh may list it empty");
#endif
    auto f = open();
    const QString above = QFileInfo(dir_->path()).absolutePath();
    QVERIFY(removeFixtureUnder(*f));
    f->Dravina(); // the folder vanished: said, and the folder above it listed in its place
    QTRY_COMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Impossibile trovare il percorso"));
    QCOMPARE(desktop_.messages[0].text, QStringLiteral("Impossibile aprire la cartella!"));
    QTRY_COMPARE(f->File1.path(), testing::asShown(above));
    QVERIFY2(!f->windowTitle().contains(QStringLiteral("Presenti:6 ")), qPrintable(f->windowTitle()));
}

#ifdef Q_OS_UNIX
// Windows refuses to remove a folder that is a program's current one.
void TestMainWindow::startFolderThatCannotBeRead()
{
    // The folder the program starts in is gone (a long path that cannot be named does the same).
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("gone")));
    QDir::setCurrent(dir_->filePath(QStringLiteral("gone")));
    QVERIFY(QDir(dir_->path()).rmdir(QStringLiteral("gone")));
    auto f = open();
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].title, QStringLiteral("Errore: Impossibile trovare il percorso"));
    QCOMPARE(desktop_.messages[0].text, QStringLiteral("Impossibile aprire la cartella!"));
    // Still usable: a folder that can be read is listed, with its counts.
    QCOMPARE(f->File1.path(), QStringLiteral("/"));
    QCOMPARE(f->Dir1->path(), QStringLiteral("/"));
    QVERIFY(f->windowTitle().contains(QStringLiteral(" | Presenti:")));
    f->openFolder(testing::pathBytes(dir_->path()));
    QVERIFY(f->RichTextBox1->text().remove(u'\r').startsWith(QStringLiteral("A.TXT\n")));
    QCOMPARE(desktop_.messages.size(), 1);
}
#endif

void TestMainWindow::folderNamedOnTheCommandLine_data()
{
    QTest::addColumn<QString>("named"); // relative to the fixture
    QTest::addColumn<QString>("problem"); // the box's text, before the home folder's notice; empty: none
    QTest::newRow("a folder") << "sub" << QString();
    QTest::newRow("a missing folder") << "manca"
                                      << "La cartella \"%1\" non esiste.";
    QTest::newRow("a file, not a folder") << "b.txt"
                                          << "\"%1\" non è una cartella.";
#ifdef Q_OS_UNIX
    if (::geteuid() != 0) // root reads every folder
        QTest::newRow("an unreadable folder") << "chiusa"
                                              << "La cartella \"%1\" non si può leggere.";
#endif
}

// Listed as the window lists any folder; then it is the current folder, and its drive the
// start-up drive. One that cannot be listed is said in a box, and the home folder listed instead.
void TestMainWindow::folderNamedOnTheCommandLine()
{
    QFETCH(QString, named);
    QFETCH(QString, problem);
    testing::makeFiles(dir_->path(), {"sub/dentro.txt", "home/casa.txt", "chiusa/"});
    QFile::setPermissions(dir_->filePath("chiusa"), QFileDevice::Permissions());
    testing::ScopeExit reopen{[this] {
        QFile::setPermissions(dir_->filePath("chiusa"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }};
#ifdef Q_OS_UNIX
    const QByteArray oldHome = qgetenv("HOME");
    testing::ScopeExit restoreHome{[oldHome] { qputenv("HOME", oldHome); }};
    qputenv("HOME", testing::pathBytes(dir_->filePath("home")));
    const QString home = dir_->filePath("home");
#else
    const QString home = QDir::homePath(); // the user's profile: no variable of the test moves it
#endif
    QDir::setCurrent(QDir::tempPath());
    Form1::Services s;
    s.waits.atOnceMs = 5000;
    s.startFolder = testing::pathBytes(dir_->filePath(named));
    auto f = open(s);
    QTest::qWait(0); // the box comes once the window is up
    if (problem.isEmpty()) {
        QVERIFY(desktop_.messages.isEmpty());
        QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("sub")));
        QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("dentro.txt\n"));
        QCOMPARE(QDir::currentPath(), dir_->filePath("sub"));
    } else {
        QCOMPARE(desktop_.messages.size(), 1);
        QCOMPARE(desktop_.messages[0].title, QStringLiteral("Dravina Files"));
        QCOMPARE(desktop_.messages[0].text,
                 problem.arg(testing::asShown(dir_->filePath(named)))
                     + QStringLiteral(" Si apre la cartella personale %1.").arg(QDir::toNativeSeparators(home)));
        QCOMPARE(f->File1.path(), testing::asShown(home));
    }
    QCOMPARE(f->Drive1->drive(), f->Drive1->driveTextFor(f->File1.pathBytes()));
    QCOMPARE(f->LastDrive, f->Drive1->drive());
    QVERIFY(f->windowTitle().startsWith(f->AppCaption + QStringLiteral(" | Presenti:")));
}

void TestMainWindow::viewOperations()
{
    auto f = open();
    view::RichTextBox &v = *f->RichTextBox1;
    // A no-break space in a name survives the round trip.
    v.setText(QString::fromUtf8("a\u00a0b.txt\r\n"));
    QCOMPARE(v.text(), QString::fromUtf8("a\u00a0b.txt\r\n"));
    v.setText(QStringLiteral("alpha\r\nBeta gamma\r\n"));
    QCOMPARE(v.text(), QStringLiteral("alpha\r\nBeta gamma\r\n"));
    QCOMPARE(v.lineCount(), 3);
    v.setSelStart(9);
    v.setSelLength(5);
    QCOMPARE(v.selText(), QStringLiteral("ta ga"));
    QCOMPARE(v.selEnd(), 14);
    // A selection across lines gives CR LF.
    v.setSelStart(3);
    v.setSelLength(6);
    QCOMPARE(v.selText(), QStringLiteral("ha\r\nBe"));
    v.setSelStart(999);
    QCOMPARE(v.selStart(), 19);
    QCOMPARE(v.lineFromChar(8), 1);
    QCOMPARE(v.lineIndex(1), 7);
    QCOMPARE(v.lineLength(7), 10);
    QCOMPARE(v.lineText(1), QStringLiteral("Beta gamma"));
    v.setSelStart(0);
    v.setSelLength(5);
    v.setSelColor(255);
    QCOMPARE(v.colourAt(1, nullptr, nullptr), 255);
    QCOMPARE(v.colourAt(5, nullptr, nullptr), -1);
}

DVF_TEST_CLASS(TestMainWindow);
#include "tst_window_start.moc"
