#include "main_window/form1.h"
#include "fs/paths.h"
#include "file_actions/form2.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "app/app_icon.h"
#include "inherited/errors.h"
#include "app/fonts.h"
#include "inherited/guard.h"
#include "inherited/key_codes.h"
#include "inherited/units.h"
#include "view/rich_text_box.h"
#include "printing/print_run.h"
#include "common_dialogs/printer_runtime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QFrame>
#include <QMenuBar>
#include <QPrinter>
#include <QStyle>
#include <QStyleFactory>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTimer>

using inherited::colorFromRef;
using inherited::guarded;
using inherited::placeTwips;

namespace {

QFont timesNewRoman()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(9.75);
    return f;
}

void setBack(QWidget *w, quint32 ref, QPalette::ColorRole role = QPalette::Base)
{
    QPalette pal = w->palette();
    pal.setColor(role, colorFromRef(ref));
    if (role == QPalette::Window)
        w->setAutoFillBackground(true);
    w->setPalette(pal);
}

} // namespace

Form1::Form1() : Form1(Services{}) {}

Form1::Form1(const Services &services)
{
    if (services.desktop) {
        desktop_ = services.desktop;
    } else {
        ownDesktop_ = std::make_unique<app::RealDesktop>();
        desktop_ = ownDesktop_.get();
    }
    setWindowIcon(app::appIcon());
    captions_ = new view::TitleThrottle(this);
    waits_ = services.waits;
    startArgument_ = services.startFolder;
    printers_ = services.printers ? services.printers : &common_dialogs::applicationPrinter();
    printDialog_ = services.printDialog;
    previewDialog_ = services.previewDialog;
    reportStartProblem_ = services.reportStartProblem;
    reportSkipped_ = services.reportSkipped;
    reportWalk_ = services.reportWalk ? services.reportWalk : navigation::FolderLoader::TreeReader(fs::walkTree);
    fileDialog_ = services.fileDialog;
    loader_ = new navigation::FolderLoader(this, services.readFolder, waits_, services.volumeOf);
    if (services.walkTree)
        loader_->setTreeReader(services.walkTree);
    folderWaitDialog_ = new app::WaitDialog(this);
    fileWaitDialog_ = new app::WaitDialog(this);
    watch_ = new navigation::FolderWatch(this, {}, 300, waits_);
    createControls(services.volumes);
    createMenus();
    Sottocartelle->setChecked(services.includeSubfolders);
    loader_->setTrees(services.includeSubfolders);
    connectHandlers();
    // The design client area, 13260 by 7590 twips.
    resize(inherited::twipsToPxX(13260), inherited::twipsToPxY(7590) + menuBar()->sizeHint().height());
    Form_Load();
}

Form1::~Form1()
{
    stopPrinting(); // before the printer it paints on goes
    delete form2_.data();
}

void Form1::createControls(const fs::VolumeSource &volumes)
{
    // The window's own font, a small sans face close to the one the design was drawn with.
    setFont(app::designSansFont(8.25));

    client_ = new QWidget(this);
    setCentralWidget(client_);
    client_->installEventFilter(this);
    QWidget *w = client_;

    VScroll1 = new inherited::HitStepper(Qt::Vertical, w);
    placeTwips(VScroll1, 4890, 480, 270, 315);
    VScroll1->setRange(0, 2);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    VScroll1->setValue(1);
    VScroll1->Tag = QStringLiteral("1");
    VScroll1->setFocusPolicy(Qt::TabFocus); // Up and Down step through the hits, as its arrows do
    VScroll1->hide();

    // The hit list is never shown: it has no place and no widget (see ClickCombo).
    Combo1 = new inherited::ClickCombo(this);

    Dir1 = new navigation::DirListBox(w, nullptr); // it meets the drive list below
    placeTwips(Dir1, 0, 810, 4700, 5190);
    setBack(Dir1, 0x00C0FFC0);
    Dir1->setFont(timesNewRoman());

    Frame2 = new QFrame(w);
    Frame2->setFrameShape(QFrame::NoFrame);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 0, 0, 13290, 465);
    setBack(Frame2, 0x8000000B, QPalette::Window);

    Command2 = new inherited::ColorButton(QStringLiteral("Cerca"), Frame2);
    placeTwips(Command2, 12500, 60, 675, 345);
    Command2->setBackColor(0x00E0E0E0);

    Text2 = new QLineEdit(Frame2);
    placeTwips(Text2, 10900, 90, 1500, 285);

    Text1 = new QLineEdit(QStringLiteral("1"), Frame2);
    placeTwips(Text1, 10200, 90, 555, 285);

    Check1 = new QCheckBox(QStringLiteral("Numera da >"), Frame2);
    placeTwips(Check1, 9000, 60, 1725, 345);
    setBack(Check1, 0x8000000B, QPalette::Window);
    Text1->raise(); // the check box's place overlaps the start box; the box stays readable

    Command1 = new inherited::ColorButton(QStringLiteral("<= Aggiorna"), Frame2);
    placeTwips(Command1, 7560, 60, 1200, 345);
    Command1->setBackColor(RefreshRestColor);

    struct BoxDesign {
        int index;
        const char *caption;
        float left, width;
    };
    // Created in the order 3, 2, 1, 0.
    const BoxDesign boxes[] = {{3, "Estensioni Minuscolo= Maiuscolo", 4710, 2685},
                               {2, "Gruppi di 10", 3450, 1485},
                               {1, "Numera i files", 2100, 1485},
                               {0, "Nascondi le estensioni", 90, 2145}};
    for (const BoxDesign &b : boxes) {
        auto *box = new inherited::PressCheckBox(QString::fromUtf8(b.caption), Frame2);
        placeTwips(box, b.left, 120, b.width, 255);
        Check2[b.index] = box; // drawn on the strip's own background
    }
    // The design places overlap: each box's tick stays above the tail of the box to its left.
    for (auto *box : Check2)
        box->raise();

    Timer2 = new QTimer(this);
    Timer2->setInterval(500);

    List1 = new inherited::ReleaseListBox(w);
    placeTwips(List1, 0, 6360, 4700, 960);
    setBack(List1, 0x00FFC0FF);
    List1->setFont(timesNewRoman());

    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);

    RichTextBox1 = new view::RichTextBox(w);
    placeTwips(RichTextBox1, 4700, 810, 6135, 6435);
    setBack(RichTextBox1, 0x00FFFFC0);
    RichTextBox1->setHideSelection(true);
    RichTextBox1->setFont(timesNewRoman());

    Drive1 = new navigation::DriveListBox(w, volumes);
    Dir1->setDrives(Drive1);
    placeTwips(Drive1, 0, 480, 4700, 345);
    setBack(Drive1, 0x00C0FFFF);
    setBack(Drive1, 0x00C0FFFF, QPalette::Button);
    // Windows' own style paints a closed list box as the system draws it, whatever its palette,
    // and Qt's own shades it: this one box is drawn by Qt's own style with its face solid, in its
    // own pale yellow, on every system.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        auto *own = new navigation::SolidFaceStyle(fusion);
        own->setParent(Drive1);
        Drive1->setStyle(own);
    }
    Drive1->setFont(timesNewRoman());

    Frame1 = new QFrame(w);
    Frame1->setFrameShape(QFrame::NoFrame);
    placeTwips(Frame1, 330, 6060, 3885, 255);
    QPalette fp = Frame1->palette();
    fp.setColor(QPalette::WindowText, colorFromRef(0x80000008));
    Frame1->setPalette(fp);

    Label1 = new QLabel(QStringLiteral("Estensioni files nell'elenco"), Frame1);
    placeTwips(Label1, 630, 30, 2655, 225);
    Label1->setToolTip(QStringLiteral("Cliccare sull'estensione per filtrare"));

    Label2 = new inherited::AutoLabel(w);
    Label2->setTextFormat(Qt::PlainText);
    placeTwips(Label2, 4740, 510, 75, 240);
    QFont lf = app::designSansFont(9.75);
    lf.setBold(true);
    Label2->setFont(lf);
    QPalette lp = Label2->palette();
    lp.setColor(QPalette::WindowText, colorFromRef(0x000000C0));
    Label2->setPalette(lp);

    // What a screen reader says for the controls that carry no caption of their own.
    VScroll1->setAccessibleName(QStringLiteral("Parola trovata precedente o successiva"));
    Dir1->setAccessibleName(QStringLiteral("Cartelle"));
    Text2->setAccessibleName(QStringLiteral("Parola da cercare"));
    Text1->setAccessibleName(QStringLiteral("Primo numero"));
    List1->setAccessibleName(QStringLiteral("Filtro per estensione"));
    RichTextBox1->setAccessibleName(QStringLiteral("Elenco dei file"));
    Drive1->setAccessibleName(QStringLiteral("Unità"));

    // Tab order: drive list, folder list, view, extension list, the strip left to right, then
    // the hit stepper while it is shown.
    const QList<QWidget *> tabOrder = {Drive1,    Dir1,     RichTextBox1, List1,  Check2[0], Check2[1], Check2[2],
                                       Check2[3], Command1, Text1,        Check1, Text2,     Command2,  VScroll1};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void Form1::showStartFolder()
{
    // The folder named on the command line is read as any folder opened in the window: the window
    // shows at once, and says that it waits when its file system is slow to answer.
    if (!startArgument_.isEmpty()) {
        openFolder(startArgument_, navigation::FolderLoader::Purpose::Argument);
        return;
    }
    // The lists show the process's current folder and its volume, and the listing is built from
    // the same read; a folder that cannot be read takes the path of folderFailed().
    try {
        loader_->request(fs::currentFolder(), navigation::FolderLoader::Purpose::Start);
    } catch (const inherited::DvfError &e) {
        startError_ = e; // the current folder is gone: the nearest readable one is the system's root
        loader_->request(fs::systemRoot(), navigation::FolderLoader::Purpose::Start);
    }
}

void Form1::createMenus()
{
    QMenuBar *bar = menuBar();
    auto entry = [this](const QString &caption, const char *name) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    awp = entry(QStringLiteral("Apri testo in WordPad"), "awp");
    Adir = entry(QStringLiteral("Apri Directory con Explorer"), "Adir");
    CUC = entry(QStringLiteral("Carica Ultima Configurazione"), "CUC");
    about = entry(QStringLiteral("Vai al sito del programma"), "about");
    bar->addAction(awp);
    bar->addAction(Adir);
    bar->addAction(CUC);
    bar->addAction(about);
    // What goes further follows the four entries of the menu bar, which stay as they are.
    Elenco = bar->addMenu(QStringLiteral("Elenco"));
    Elenco->setObjectName(QStringLiteral("Elenco"));
    Sottocartelle = entry(QStringLiteral("Includi le sottocartelle"), "Sottocartelle");
    Sottocartelle->setCheckable(true);
    VaiCartella = entry(QStringLiteral("Vai alla cartella…"), "VaiCartella");
    VaiCartella->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Stampa = entry(QStringLiteral("Stampa l'elenco…"), "Stampa");
    Stampa->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Anteprima = entry(QStringLiteral("Anteprima di stampa…"), "Anteprima");
    Riepilogo = entry(QStringLiteral("Riepilogo per estensione…"), "Riepilogo");
    SalvaElenco = entry(QStringLiteral("Salva l'elenco…"), "SalvaElenco");
    SalvaElenco->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    EsportaCsv = entry(QStringLiteral("Esporta in CSV…"), "EsportaCsv");
    Confronta = entry(QStringLiteral("Confronta con un elenco salvato…"), "Confronta");
    Elenco->addActions({Sottocartelle, VaiCartella});
    Elenco->addSeparator();
    Elenco->addActions({Riepilogo, SalvaElenco, EsportaCsv, Confronta});
    Elenco->addSeparator();
    Elenco->addActions({Stampa, Anteprima});

    // The pop-up menu is no entry of the menu bar: a hidden entry would still be one for
    // assistive tools, and the menu is only ever opened at the caret.
    testo = new QMenu(QStringLiteral("testo"), this);
    testo->setObjectName(QStringLiteral("testo"));
    Stutto = entry(QStringLiteral("Seleziona tutto               CTRL+A"), "Stutto");
    Copia = entry(QStringLiteral("Copia testo                     CTRL+C"), "Copia");
    Incolla = entry(QStringLiteral("Incolla                             CTRL+V"), "Incolla");
    // A "-" caption makes a separator line; Qt draws a separator's text, so it has none.
    due = entry(QString(), "due");
    due->setSeparator(true);
    rinomina = entry(QStringLiteral("Rinomina file"), "rinomina");
    CoFi = entry(QStringLiteral("Copia il file"), "CoFi");
    AprFil = entry(QStringLiteral("Apri il file"), "AprFil");
    sepa = entry(QString(), "sepa");
    sepa->setSeparator(true);
    CerEv = entry(QStringLiteral("Cerca il testo evidenziato nel web"), "CerEv");
    testo->addActions({Stutto, Copia, Incolla, due, rinomina, CoFi, AprFil, sepa, CerEv});
}

void Form1::connectHandlers()
{
    // Every handler of the window is connected here. Nothing may leave a Qt slot: what a
    // handler does not trap itself is logged at this boundary.
    auto on = [this](QAction *a, void (Form1::*handler)(), const char *name) {
        connect(a, &QAction::triggered, this, [this, handler, name] { guarded(name, [&] { (this->*handler)(); }); });
    };
    on(awp, &Form1::awp_Click, "awp_Click");
    on(Adir, &Form1::Adir_Click, "Adir_Click");
    on(CUC, &Form1::CUC_Click, "CUC_Click");
    on(about, &Form1::about_Click, "about_Click");
    on(Stampa, &Form1::Stampa_Click, "Stampa_Click");
    on(Anteprima, &Form1::Anteprima_Click, "Anteprima_Click");
    on(Sottocartelle, &Form1::Sottocartelle_Click, "Sottocartelle_Click");
    on(VaiCartella, &Form1::VaiCartella_Click, "VaiCartella_Click");
    on(Riepilogo, &Form1::Riepilogo_Click, "Riepilogo_Click");
    on(SalvaElenco, &Form1::SalvaElenco_Click, "SalvaElenco_Click");
    on(EsportaCsv, &Form1::EsportaCsv_Click, "EsportaCsv_Click");
    on(Confronta, &Form1::Confronta_Click, "Confronta_Click");
    on(Stutto, &Form1::Stutto_Click, "Stutto_Click");
    on(Copia, &Form1::Copia_Click, "Copia_Click");
    on(Incolla, &Form1::Incolla_Click, "Incolla_Click");
    on(rinomina, &Form1::rinomina_Click, "rinomina_Click");
    on(CoFi, &Form1::CoFi_Click, "CoFi_Click");
    on(AprFil, &Form1::AprFil_Click, "AprFil_Click");
    on(CerEv, &Form1::CerEv_Click, "CerEv_Click");

    connect(Timer1, &QTimer::timeout, this, [this] { guarded("Timer1_Timer", [&] { Timer1_Timer(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { guarded("Timer2_Timer", [&] { Timer2_Timer(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { guarded("Command1_Click", [&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { guarded("Command2_Click", [&] { Command2_Click(); }); });
    for (int i = 0; i < 4; ++i)
        connect(Check2[i], &inherited::PressCheckBox::mouseDown, this,
                [this, i](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
                    guarded("Check2_MouseDown", [&] { Check2_MouseDown(i, b, m, p); });
                });
    connect(List1, &inherited::ReleaseListBox::mouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
                guarded("List1_MouseUp", [&] { List1_MouseUp(b, m, p); });
            });
    // Return and space choose the selected row as a mouse release does.
    connect(List1, &inherited::ReleaseListBox::chosenByKey, this,
            [this] { guarded("List1_MouseUp", [&] { List1_MouseUp(Qt::NoButton, Qt::NoModifier, QPoint()); }); });
    // The change events run inside the code that changed the control; each handler reports
    // its own failures (a drive change recovers from them).
    connect(Drive1, &navigation::DriveListBox::changed, this,
            [this] { guarded("Drive1_Change", [&] { Drive1_Change(); }); });
    connect(Dir1, &navigation::DirListBox::opened, this,
            [this](const fs::Path &folder) { guarded("Dir1 opened", [&] { openFolder(folder); }); });
    // Every folder read answers here.
    connect(
        loader_, &navigation::FolderLoader::loaded, this,
        [this](const fs::Path &folder, const fs::FolderContents &contents, navigation::FolderLoader::Purpose purpose) {
            guarded("folder loaded", [&] { folderLoaded(folder, contents, purpose); });
        });
    connect(
        loader_, &navigation::FolderLoader::failed, this,
        [this](const fs::Path &folder, const inherited::DvfError &error, navigation::FolderLoader::Purpose purpose) {
            guarded("folder failed", [&] { folderFailed(folder, error, purpose); });
        });
    // A folder or a file slow to answer: the small dialog, whose "Annulla" gives up the wait.
    connect(loader_, &navigation::FolderLoader::waiting, folderWaitDialog_, &app::WaitDialog::showForFolder);
    connect(loader_, &navigation::FolderLoader::settled, folderWaitDialog_, &QWidget::hide);
    // A walk's counts go to the caption while it runs.
    walkProgress_ = new QTimer(this);
    walkProgress_->setInterval(100);
    connect(walkProgress_, &QTimer::timeout, this, [this] { guarded("walk progress", [&] { showWalkProgress(); }); });
    connect(loader_, &navigation::FolderLoader::requested, this, [this] {
        if (loader_->trees())
            walkProgress_->start();
    });
    connect(loader_, &navigation::FolderLoader::settled, walkProgress_, &QTimer::stop);
    // The listing no longer matches the folder on disk: the same signal as an option's change,
    // and nothing else; the view and its caret are the user's until "<= Aggiorna".
    // The watch starts with the read: nothing that changes while a folder is read is missed.
    connect(loader_, &navigation::FolderLoader::requested, watch_, &navigation::FolderWatch::begin);
    connect(watch_, &navigation::FolderWatch::changed, this,
            [this] { guarded("folder changed", [&] { Timer2->start(); }); });
    connect(folderWaitDialog_, &app::WaitDialog::canceled, loader_, &navigation::FolderLoader::cancel);
    connect(watch_, &navigation::FolderWatch::notAllWatched, this, [this] {
        desktop_->criticalBox(
            this, QStringLiteral("Dravina Files"),
            QStringLiteral("La cartella ha più sottocartelle di quante il sistema ne lasci sorvegliare: "
                           "le modifiche nelle più interne non accendono il segnale di aggiornamento."));
    });
    connect(fileWaitDialog_, &app::WaitDialog::canceled, this, [this] {
        if (actionWait_)
            actionWait_->cancel();
    });
    connect(Combo1, &inherited::ClickCombo::click, this, [this] { guarded("Combo1_Click", [&] { Combo1_Click(); }); });
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this] { guarded("VScroll1_Change", [&] { VScroll1_Change(); }); });
    connect(RichTextBox1, &view::RichTextBox::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
                guarded("RichTextBox1_MouseDown", [&] { RichTextBox1_MouseDown(b, m, p); });
            });
    connect(RichTextBox1, &view::RichTextBox::dblClicked, this,
            [this] { guarded("RichTextBox1_DblClick", [&] { RichTextBox1_DblClick(); }); });
    connect(RichTextBox1, &view::RichTextBox::keyDown, this, [this](int k, Qt::KeyboardModifiers m) {
        guarded("RichTextBox1_KeyDown", [&] { RichTextBox1_KeyDown(k, m); });
    });
    connect(RichTextBox1, &view::RichTextBox::menuKey, this, [this] {
        guarded("RichTextBox1_KeyDown", [&] { popUpViewMenu(RichTextBox1->mapToGlobal(RichTextBox1->caretPoint())); });
    });
    connect(RichTextBox1, &view::RichTextBox::keyPressed, this,
            [this](int c) { guarded("RichTextBox1_KeyPress", [&] { RichTextBox1_KeyPress(c); }); });
    Text2->installEventFilter(this);
    RichTextBox1->viewport()->installEventFilter(this);
    setAcceptDrops(true);
}

bool Form1::eventFilter(QObject *watched, QEvent *e)
{
    // A folder dropped on the listing is listed, as one dropped anywhere else on the window; the
    // view still takes dropped text.
    const bool onView = RichTextBox1 && watched == RichTextBox1->viewport(); // the view is made after the client
    if (onView && (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove)) {
        auto *drag = static_cast<QDragMoveEvent *>(e);
        if (drag->mimeData()->hasUrls()) {
            dragEnterEvent(static_cast<QDragEnterEvent *>(e));
            return true;
        }
    }
    if (onView && e->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(e);
        if (drop->mimeData()->hasUrls()) {
            dropEvent(drop);
            return true;
        }
    }
    if (watched == client_ && e->type() == QEvent::Resize)
        guarded("Form_Resize", [&] { Form_Resize(); });
    if (watched == Text2 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        guarded("Text2_KeyDown", [&] { Text2_KeyDown(inherited::keyCodeOf(k), k->modifiers()); });
    }
    return QMainWindow::eventFilter(watched, e);
}

void Form1::Form_Load()
{
    testo->menuAction()->setVisible(false);
    LastDrive = Drive1->drive();
    AppCaption = QStringLiteral("Dravina files directory by Vindrasco - ver.") + QStringLiteral(DRAVINA_VERSION);
    captions_->setNow(AppCaption);
    TempFilePath = GetTempDir() + QStringLiteral("dvftmp.txt"); // GetTempDir ends in "/"
    RichTextBox1->setRightMargin(100000);
    // The first build: the start folder, listed as a folder change lists a folder.
    showStartFolder();
}

QString Form1::GetTempDir()
{
    // A folder of this window's own (0700) in the per-user runtime folder, so that two windows
    // never overwrite or remove each other's listing; removed when the window goes.
    if (!tempFolder_)
        tempFolder_ = std::make_unique<fs::PrivateFolder>();
    return tempFolder_->path() + u'/';
}

Form2 *Form1::form2()
{
    if (!form2_) {
        form2_ = new Form2(this);
        form2_->setWaits(waits_);
        connect(form2_, &Form2::renamed, this, [this] { guarded("Form2 renamed", [&] { Dravina(); }); });
    }
    return form2_;
}

float Form1::ScaleWidth() const
{
    return inherited::widthTwips(client_);
}

float Form1::ScaleHeight() const
{
    return inherited::heightTwips(client_);
}

void Form1::reportFolderError(const inherited::DvfError &e)
{
    app::showError(*desktop_, this, e, QStringLiteral("Impossibile aprire la cartella!"));
}

void Form1::closeEvent(QCloseEvent *e)
{
    if (form2_ && form2_->moving()) {
        if (!desktop_->questionBox(this, QStringLiteral("Dravina Files"),
                                   QStringLiteral("È in corso lo spostamento di un file. Interromperlo e chiudere?"))) {
            e->ignore();
            return;
        }
        form2_->stopMove(); // what was copied goes; the file stays where it was
    }
    if (isPrinting()) {
        if (!desktop_->questionBox(this, QStringLiteral("Dravina Files"),
                                   QStringLiteral("È in corso la stampa dell'elenco. Interrompere la stampa?"))) {
            e->ignore();
            return;
        }
    }
    stopPrinting(); // a job cut short by the window's end is withdrawn, as "Annulla" does
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    // A read or a file still awaited answers nobody now: no listing and no error box come after
    // the window has gone, and the wait dialogs go with it.
    disconnect(loader_, nullptr, this, nullptr);
    disconnect(folderWaitDialog_, nullptr, loader_, nullptr);
    disconnect(fileWaitDialog_, nullptr, this, nullptr);
    loader_->cancel();
    if (actionWait_)
        actionWait_->drop();
    folderWaitDialog_->hide();
    fileWaitDialog_->hide();
    e->accept();
}
