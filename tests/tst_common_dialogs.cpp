// The dialog wrapper, on Qt's real dialogs answered by a polling helper, and a fake printer
// runtime; one test against a real CUPS queue where one exists.
#include "common_dialogs/cls_com_dlg.h"
#include "inherited/errors.h"
#include "test_support.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QSpinBox>

namespace {

// The seven int settings are listed in the order brace-initialisation fills them:
// FakePrinter{"Inkjet", 2, 8, 2, 3, 600, 1, 4} means orientation 2, paper 8, duplex 2, copies 3,
// quality 600, colour 1 and bin 4.
struct FakePrinter {
    QString name;
    int orientation = 1, paper = 9, duplex = 1, copies = 1, quality = 300, color = 2, bin = 7;
    // When this is set, setDuplex raises on any value other than 1 and leaves the old duplex in
    // place.
    bool refusesDuplex = false;
};

// Every getter and setter goes through cur() to printers[current], so a test reads back exactly
// what the wrapper wrote. madeCurrent records each index given to makeCurrent, in order, so a test
// can tell whether the wrapper switched printers.
class FakePrinters : public common_dialogs::PrinterRuntime {
public:
    QList<FakePrinter> printers;
    int current = 0;
    QList<int> madeCurrent;

    FakePrinter &cur()
    {
        // With no printers installed, every property call throws DvfError 482 instead of indexing
        // an empty list.
        if (printers.isEmpty())
            throw inherited::DvfError(482, QStringLiteral("Errore della stampante"));
        return printers[current];
    }
    // The const overload reuses the non-const one, so the empty-list check lives in one place.
    const FakePrinter &cur() const { return const_cast<FakePrinters *>(this)->cur(); }
    QString deviceName() const override { return cur().name; }
    QString driverName() const override { return cur().name + QStringLiteral(" driver"); }
    QString port() const override { return QStringLiteral("file:/dev/null"); }
    int orientation() const override { return cur().orientation; }
    void setOrientation(int v) override { cur().orientation = v; }
    int paperSize() const override { return cur().paper; }
    void setPaperSize(int v) override { cur().paper = v; }
    // The width is fixed at 2100 whatever paper is set.
    int paperWidth() const override { return 2100; }
    int duplex() const override { return cur().duplex; }
    void setDuplex(int v) override
    {
        // The refusal is checked before writing. The "a refused duplex" row relies on this: duplex
        // stays 1 while the other six settings change.
        if (cur().refusesDuplex && v != 1)
            inherited::raise(inherited::err::InvalidPropertyValue);
        cur().duplex = v;
    }
    int copies() const override { return cur().copies; }
    void setCopies(int v) override { cur().copies = v; }
    int printQuality() const override { return cur().quality; }
    void setPrintQuality(int v) override { cur().quality = v; }
    int colorMode() const override { return cur().color; }
    void setColorMode(int v) override { cur().color = v; }
    int paperBin() const override { return cur().bin; }
    void setPaperBin(int v) override { cur().bin = v; }
    QStringList installedPrinters() const override
    {
        QStringList names;
        for (const FakePrinter &p : printers)
            names << p.name;
        return names;
    }
    // The index is recorded before the switch, so even re-selecting the current printer shows up
    // in madeCurrent.
    void makeCurrent(int index) override
    {
        madeCurrent << index;
        current = index;
    }
    // Each call gives a fresh printer with PDF output, so nothing reaches a print queue.
    std::unique_ptr<QPrinter> printerCopy() const override
    {
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        return p;
    }
};

template <typename Dialog>
Dialog *modalAs(QWidget *w)
{
    // Any other modal widget is logged by class name and gives null; callers then return without
    // answering it.
    auto *d = qobject_cast<Dialog *>(w);
    if (!d)
        qWarning("unexpected modal widget %s", w->metaObject()->className());
    return d;
}

// Types a name into the file dialog's own field and accepts it.
void typeAndAccept(QFileDialog *d, const QString &name)
{
    // QVERIFY here returns from this helper only, recording a failure; the calling handler goes
    // on.
    auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    static_cast<QDialog *>(d)->accept(); // QFileDialog's own accept runs its checks
}

} // namespace

// Each test registers an answer with testing::whenModal before calling the wrapper, and that
// answer handles the dialog the wrapper runs modally. Helpers a test leaves unused are dropped in
// init and cleanup, so they never answer the next test's dialog.
class TestCommonDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { testing::dropModalHelpers(); }
    void filters_data();
    void filters();
    void openOffersTheFilters_data();
    void openOffersTheFilters();
    void filterCarriedOver();
    void defaultExtensionCarriedIntoOpen();
    void saveKeepsThePathExactly();
    void pathMustExist();
    void colour_data();
    void colour();
    void font_data();
    void font();
    void pageSetup();
#ifdef Q_OS_UNIX
    // Qt's own print and page set-up dialogs, which Windows replaces by its system's: those are no
    // widgets a test can read or answer.
    void pageSetupFlags_data();
    void pageSetupFlags();
#endif
    void printer_data();
    void printer();
    void printerWithNoPrinterShowsNoDialog();
#ifdef Q_OS_UNIX
    void printerWithTheRealDialog();
    void printDialogFlags_data();
    void printDialogFlags();
#endif
    void printerOnARealQueue();

private:
    // This is a fresh directory per test holding three files, README among them with no dot.
    std::unique_ptr<QTemporaryDir> dir_;
    // A new fake printer runtime and a new wrapper on it for every test; a test fills in the
    // printers it needs.
    std::unique_ptr<FakePrinters> printers_;
    // The wrapper keeps a raw pointer to printers_ and is declared after it, so it is destroyed
    // first.
    std::unique_ptr<clsComDlg> dlg_;
};

void TestCommonDialogs::init()
{
    testing::dropModalHelpers();
    dir_ = std::make_unique<QTemporaryDir>();
    testing::makeFiles(dir_->path(), {"README", "note.txt", "report.doc"});
    // The old wrapper goes before the runtime it points to is replaced.
    dlg_.reset();
    printers_ = std::make_unique<FakePrinters>();
    dlg_ = std::make_unique<clsComDlg>(printers_.get());
}

// Windows-style "description|patterns|" pairs become Qt name filters. "Documenti|*.doc;*.rtf|"
// gives "Documenti (*.doc *.rtf)", "*.*" becomes "*", and a description with its own parentheses
// still gets the patterns appended.
void TestCommonDialogs::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qt");
    QTest::newRow("default") << clsComDlg::DefaultFilter << QStringList{"All Files (*.*) (*)"};
    QTest::newRow("two pairs") << "Testo (*.txt)|*.txt|Documenti|*.doc;*.rtf|"
                               << QStringList{"Testo (*.txt) (*.txt)", "Documenti (*.doc *.rtf)"};
    QTest::newRow("without the last bar") << "Tutto|*.*" << QStringList{"Tutto (*)"};
}

void TestCommonDialogs::filters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qt);
    QCOMPARE(clsComDlg::nameFilters(filter), qt);
}

void TestCommonDialogs::openOffersTheFilters_data()
{
    QTest::addColumn<QString>("filter"); // empty: left out
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("pick"); // the filter the user picks
    QTest::addColumn<QString>("typed");
    // An empty filter calls ShowOpen without one, so its default offers a single filter.
    QTest::newRow("the default filter, a name without a dot") << QString() << 1 << 0 << "README";
    QTest::newRow("two filters, the second picked") << "Testo|*.txt|Documenti|*.doc|" << 2 << 1 << "report.doc";
}

void TestCommonDialogs::openOffersTheFilters()
{
    QFETCH(QString, filter);
    QFETCH(int, offered);
    QFETCH(int, pick);
    QFETCH(QString, typed);
    QStringList shown;
    QString title;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QFileDialog>(w);
        if (!d)
            return;
        shown = d->nameFilters();
        title = d->windowTitle();
        // value() gives an empty name for an index beyond the list, so the selection then stays as
        // it was.
        d->selectNameFilter(shown.value(pick));
        typeAndAccept(d, typed);
    });
    const QString path = filter.isEmpty() ? dlg_->ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path())
                                          : dlg_->ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path(), filter);
    QCOMPARE(shown.size(), offered);
    QCOMPARE(title, QStringLiteral("Apri"));
    QCOMPARE(path, dir_->filePath(typed));

    // Closing without accepting makes ShowOpen return an empty string.
    testing::whenModal([](QWidget *w) { w->close(); });
    QCOMPARE(dlg_->ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path()), QString());
}

// The filter picked in one ShowOpen is kept by the wrapper and preselected in a later ShowSave on
// the same wrapper.
void TestCommonDialogs::filterCarriedOver()
{
    const QString filter = QStringLiteral("Testo|*.txt|Documenti|*.doc|");
    QStringList offered;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QFileDialog>(w);
        if (!d)
            return;
        offered = d->nameFilters();
        d->selectNameFilter(offered.value(1));
        typeAndAccept(d, QStringLiteral("report.doc"));
    });
    QCOMPARE(dlg_->ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path(), filter), dir_->filePath("report.doc"));

    QString preselected;
    testing::whenModal([&](QWidget *w) {
        if (auto *d = modalAs<QFileDialog>(w)) {
            preselected = d->selectedNameFilter();
            d->reject();
        }
    });
    dlg_->ShowSave(nullptr, QStringLiteral("Salva"), dir_->path(), filter);
    // The dialog names its filter as it shows it, without the patterns.
    QCOMPARE(preselected, QStringLiteral("Documenti"));
    QCOMPARE(offered.value(1), QStringLiteral("Documenti (*.doc)"));
}

// A cancelled ShowSave still leaves its default extension "txt" on the wrapper. A later ShowOpen
// then turns the typed "note" into "note.txt", which exists in the directory.
void TestCommonDialogs::defaultExtensionCarriedIntoOpen()
{
    testing::whenModal([](QWidget *w) { w->close(); });
    QCOMPARE(
        dlg_->ShowSave(nullptr, QStringLiteral("Salva"), dir_->path(), clsComDlg::DefaultFilter, QStringLiteral("txt")),
        QString());
    testing::whenModal([&](QWidget *w) {
        if (auto *d = modalAs<QFileDialog>(w))
            typeAndAccept(d, QStringLiteral("note"));
    });
    QCOMPARE(dlg_->ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path()), dir_->filePath("note.txt"));
}

void TestCommonDialogs::saveKeepsThePathExactly()
{
    // The name is 211 characters, with a blank at each end; it must come back unchanged, blanks
    // included.
    const QString longName = u' ' + QString(200, u'n') + QStringLiteral(" fine.txt ");
    testing::whenModal([&](QWidget *w) {
        if (auto *d = modalAs<QFileDialog>(w))
            typeAndAccept(d, longName);
    });
    QCOMPARE(dlg_->ShowSave(nullptr, QStringLiteral("Salva"), dir_->path()), dir_->filePath(longName));

    // Saving over an existing file asks first (OFN_OVERWRITEPROMPT is the default).
    bool asked = false;
    testing::whenModal([&](QWidget *w) {
        if (auto *d = modalAs<QFileDialog>(w)) {
            // This inner helper is registered before the accept, so it is waiting when the
            // overwrite question goes modal.
            testing::whenModal([&](QWidget *w2) {
                auto *box = qobject_cast<QMessageBox *>(w2);
                // asked becomes true only if the box offers a Yes button, which is then clicked.
                asked = box && box->button(QMessageBox::Yes);
                if (asked)
                    box->button(QMessageBox::Yes)->click();
            });
            typeAndAccept(d, QStringLiteral("note.txt"));
        }
    });
    QCOMPARE(dlg_->ShowSave(nullptr, QStringLiteral("Salva"), dir_->path()), dir_->filePath("note.txt"));
    QVERIFY(asked);
}

void TestCommonDialogs::pathMustExist()
{
    bool warned = false;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QFileDialog>(w);
        if (!d)
            return;
        testing::whenModal([&](QWidget *box) {
            warned = qobject_cast<QMessageBox *>(box) != nullptr;
            static_cast<QDialog *>(box)->accept();
            // The timer has d as its context, so it is dropped if the dialog is already gone.
            QTimer::singleShot(50, d, [d] { d->reject(); }); // the file dialog stayed open
        });
        // The folder "missing" does not exist, so the accept raises a warning instead of closing
        // the dialog.
        typeAndAccept(d, dir_->filePath("missing/file.txt"));
    });
    QCOMPARE(dlg_->ShowSave(nullptr, QStringLiteral("Salva"), dir_->path(), clsComDlg::DefaultFilter, QString(),
                            clsComDlg::OFN_PATHMUSTEXIST),
             QString());
    QVERIFY(warned);
}

// result is the chosen colour as 0x00BBGGRR: red 200, green 100 and blue 50 give 0x003264C8, and a
// cancel gives -1. custom3 is slot 3 afterwards: the edited blue on confirm, white on cancel, so a
// cancel drops the edit.
void TestCommonDialogs::colour_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<qint32>("flags");
    QTest::addColumn<qint32>("result");
    QTest::addColumn<quint32>("custom3"); // the custom colour the user edited, afterwards
    QTest::newRow("confirmed") << true << 0 << qint32(0x003264C8) << 0x00FF0000u;
    QTest::newRow("cancelled keeps the custom colours") << false << 0x2 << -1 << 0x00FFFFFFu;
}

void TestCommonDialogs::colour()
{
    QFETCH(bool, confirm);
    QFETCH(qint32, flags);
    QFETCH(qint32, result);
    QFETCH(quint32, custom3);
    QList<QColor> shown;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QColorDialog>(w);
        if (!d)
            return;
        // These are the custom colours the dialog opens with; all 16 must be white, never the
        // application's own slot 0.
        for (int i = 0; i < 16; ++i)
            shown << QColorDialog::customColor(i);
        QColorDialog::setCustomColor(3, QColor(0, 0, 255)); // the user edits one
        d->setCurrentColor(QColor(200, 100, 50));
        if (confirm)
            static_cast<QDialog *>(d)->accept();
        else
            d->close();
    });
    // The application's own slot 0 is set beforehand; the wrapper must hide it during the dialog
    // and restore it afterwards.
    QColorDialog::setCustomColor(0, QColor(1, 1, 1)); // the application's own
    QCOMPARE(dlg_->ShowColor(nullptr, 0, flags), result);
    QCOMPARE(shown, QList<QColor>(16, QColor(Qt::white)));
    std::array<quint32, 16> expect;
    expect.fill(0x00FFFFFF);
    expect[3] = custom3;
    QCOMPARE(dlg_->customColors(), expect);
    QCOMPARE(QColorDialog::customColor(0), QColor(1, 1, 1)); // given back
}

namespace {

// The face "Times New Roman" resolves to: Windows' own, or here its metric twin (fonts-liberation2).
#ifdef Q_OS_WIN
const QString SerifFace = QStringLiteral("Times New Roman");
// Wine has no Times New Roman, and Qt's offscreen font list no alias for it.
bool serifFaceMissing()
{
    return !QFontDatabase::hasFamily(SerifFace);
}
#else
const QString SerifFace = QStringLiteral("Liberation Serif");
bool serifFaceMissing()
{
    return false; // fonts-liberation2 is one of the packages the tests need
}
#endif

} // namespace

void TestCommonDialogs::font_data()
{
    QTest::addColumn<QString>("picked"); // empty: the dialog is confirmed untouched
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("result");
    // Confirming untouched returns the face the dialog starts on.
    QTest::newRow("untouched") << QString() << true << SerifFace;
    QTest::newRow("another face") << "DejaVu Sans" << true << "DejaVu Sans";
    QTest::newRow("cancelled") << "DejaVu Sans" << false << QString();
}

void TestCommonDialogs::font()
{
    QFETCH(QString, picked);
    QFETCH(bool, confirm);
    QFETCH(QString, result);
    if (serifFaceMissing())
        QSKIP("no Times New Roman here (Wine): the face the dialog starts on is not there");
    QString startFamily;
    qreal startSize = 0;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QFontDialog>(w);
        if (!d)
            return;
        startSize = d->currentFont().pointSizeF();
        startFamily = d->currentFont().family();
        if (!picked.isEmpty())
            d->setCurrentFont(QFont(picked, 14));
        if (confirm)
            static_cast<QDialog *>(d)->accept();
        else
            d->close();
    });
    QCOMPARE(dlg_->ShowFont(nullptr), result);
    // The dialog must open at 12 points.
    QCOMPARE(startSize, 12.0);
    // The start face must equal what Qt resolves "Times New Roman" to on this system, and the next
    // check requires that to be SerifFace.
    QCOMPARE(startFamily, QFontInfo(QFont(QStringLiteral("Times New Roman"))).family());
    QCOMPARE(startFamily, SerifFace);
}

void TestCommonDialogs::pageSetup()
{
    // Qt's page setup works on a real print queue only; without one it answers at once.
    const QString queue = QStringLiteral("dravina-test");
    if (!QPrinterInfo::availablePrinterNames().contains(queue)) {
        // Without the queue, one fake printer is enough to see the wrapper return -1 without a
        // dialog.
        printers_->printers = {{"Laser"}};
        QCOMPARE(dlg_->ShowPageSetupDlg(nullptr, 0), -1);
        QSKIP("no CUPS queue 'dravina-test' for a confirmed page setup");
    }
#ifdef Q_OS_WIN
    // There the page setup is the system's own dialog, which no test can answer: it would wait.
    QSKIP("Windows' own page setup dialog cannot be answered by a test");
#endif
    // The rest of this test uses the application's printer runtime, not the fake.
    common_dialogs::PrinterRuntime &real = common_dialogs::applicationPrinter();
    real.makeCurrent(int(real.installedPrinters().indexOf(queue)));
    const int orientation = real.orientation();
    clsComDlg dlg;
    testing::whenModal([](QWidget *w) {
        if (auto *d = modalAs<QPageSetupDialog>(w)) {
            d->printer()->setPageOrientation(QPageLayout::Landscape);
            static_cast<QDialog *>(d)->accept();
        }
    });
    QCOMPARE(dlg.ShowPageSetupDlg(nullptr, 0), 0);
    QCOMPARE(real.orientation(), orientation); // what was chosen is not kept
    testing::whenModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    QCOMPARE(dlg.ShowPageSetupDlg(nullptr, 0), -1);
    // The default printer's settings are asked for without a dialog.
    bool shown = false;
    // Any dialog going modal would set shown; PSD_RETURNDEFAULT must return 0 without one.
    testing::whenModal(
        [&](QWidget *w) {
            shown = true;
            static_cast<QDialog *>(w)->reject();
        },
        1000);
    QCOMPARE(dlg.ShowPageSetupDlg(nullptr, 0, clsComDlg::PSD_RETURNDEFAULT), 0);
    QVERIFY(!shown);
}

#ifdef Q_OS_UNIX
// Each row gives the flags and the Qt object names of the parts they grey out. A unit of -1 leaves
// Qt's choice, and the preview is hidden only with PSD_DISABLEPAGEPAINTING. The last row's extra
// bits must change nothing.
void TestCommonDialogs::pageSetupFlags_data()
{
    QTest::addColumn<qint32>("flags");
    QTest::addColumn<QStringList>("disabled"); // Qt's names of the parts greyed out
    QTest::addColumn<int>("unit"); // QPageLayout::Unit shown; -1: Qt's own choice
    QTest::addColumn<bool>("preview");
    const QStringList margins{"topMargin", "bottomMargin", "leftMargin", "rightMargin"};
    const QStringList orientation{"portrait", "landscape", "reverseLandscape", "reversePortrait"};
    const QStringList paper{"pageSizeCombo", "pageWidth", "pageHeight", "paperSource"};
    QTest::newRow("none") << 0 << QStringList() << -1 << true;
    QTest::newRow("no margins") << clsComDlg::PSD_DISABLEMARGINS << margins << -1 << true;
    QTest::newRow("no orientation, no paper")
        << (clsComDlg::PSD_DISABLEORIENTATION | clsComDlg::PSD_DISABLEPAPER) << orientation + paper << -1 << true;
    QTest::newRow("inches") << clsComDlg::PSD_INTHOUSANDTHSOFINCHES << QStringList() << int(QPageLayout::Inch) << true;
    QTest::newRow("millimetres") << clsComDlg::PSD_INHUNDREDTHSOFMILLIMETERS << QStringList()
                                 << int(QPageLayout::Millimeter) << true;
    QTest::newRow("no page painting, help and hooks ignored")
        << (clsComDlg::PSD_DISABLEPAGEPAINTING | 0x800 | 0x2000 | 0x20) << QStringList() << -1 << false;
}

// On Qt's page-setup dialog itself, never shown: Qt shows it for print queues only (it warns
// that a PDF printer cannot be used), but it builds its parts all the same.
void TestCommonDialogs::pageSetupFlags()
{
    QFETCH(qint32, flags);
    QFETCH(QStringList, disabled);
    QFETCH(int, unit);
    QFETCH(bool, preview);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPageSetupDialog dialog(&printer);
    auto *units = dialog.findChild<QComboBox *>(QStringLiteral("unitCombo"));
    QVERIFY(units);
    // Qt's own unit is recorded before the flags apply, to compare rows that set no unit.
    const QVariant qtUnit = units->currentData();
    const QStringList parts{"topMargin",     "bottomMargin", "leftMargin",       "rightMargin",
                            "portrait",      "landscape",    "reverseLandscape", "reversePortrait",
                            "pageSizeCombo", "pageWidth",    "pageHeight",       "paperSource"};
    // Some parts may already be disabled by Qt for a PDF printer; the flags may only grey parts
    // out, never enable them.
    QList<bool> enabledBefore;
    for (const QString &name : parts) {
        auto *w = dialog.findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        enabledBefore << w->isEnabled();
    }
    clsComDlg::applyPageSetupFlags(&dialog, flags);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool enabled = dialog.findChild<QWidget *>(parts[i])->isEnabled();
        // A part the flags grey out is greyed; the others are as Qt left them.
        QCOMPARE(enabled, disabled.contains(parts[i]) ? false : enabledBefore[i]);
    }
    QCOMPARE(units->currentData(), unit < 0 ? qtUnit : QVariant::fromValue(QPageLayout::Unit(unit)));
    QCOMPARE(!dialog.findChild<QWidget *>(QStringLiteral("preview"))->isHidden(), preview);
}
#endif

// FakePrinter must be a registered metatype to serve as a test data column.
Q_DECLARE_METATYPE(FakePrinter)

void TestCommonDialogs::printer_data()
{
    QTest::addColumn<QList<FakePrinter>>("installed");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<FakePrinter>("chosen"); // what the user leaves in the dialog
    QTest::addColumn<int>("expectCurrent");
    QTest::addColumn<FakePrinter>("expect"); // the current printer afterwards

    const FakePrinter laser{"Laser"}, inkjet{"Inkjet"};
    // On cancel the dialog's values are ignored: current stays 0 and the laser keeps its defaults.
    QTest::newRow("cancel changes nothing") << QList<FakePrinter>{laser, inkjet} << 0 << false
                                            << FakePrinter{"INKJET", 2, 8, 2, 3, 600, 1, 4} << 0 << laser;
    FakePrinter landscape = laser;
    landscape.orientation = 2;
    QTest::newRow("same printer, other orientation") << QList<FakePrinter>{FakePrinter{"LASER"}, inkjet} << 0 << true
                                                     << FakePrinter{"LASER", 2} << 0 << FakePrinter{"LASER", 2};
    // The chosen name picks index 1, and all seven values land on that printer after the switch.
    QTest::newRow("another printer, all seven settings")
        << QList<FakePrinter>{laser, inkjet} << 0 << true << FakePrinter{"Inkjet", 2, 8, 2, 3, 600, 1, 4} << 1
        << FakePrinter{"Inkjet", 2, 8, 2, 3, 600, 1, 4};
    // Current 1 is kept and only the copies change, to 2.
    QTest::newRow("mixed-case current found again")
        << QList<FakePrinter>{inkjet, laser} << 1 << true << FakePrinter{"Laser", 1, 9, 1, 2} << 1
        << FakePrinter{"Laser", 1, 9, 1, 2};
    FakePrinter oneSided{"Simplex"};
    oneSided.refusesDuplex = true;
    FakePrinter oneSidedAfter{"Simplex", 2, 11, 1, 5, 1200, 1, 2};
    oneSidedAfter.refusesDuplex = true;
    QTest::newRow("a refused duplex, the other six set")
        << QList<FakePrinter>{oneSided} << 0 << true << FakePrinter{"Simplex", 2, 11, 2, 5, 1200, 1, 2} << 0
        << oneSidedAfter;
    const QString longName = QString(40, u'P');
    // The 40-character name must still pick index 1, so it is matched in full.
    QTest::newRow("a name longer than 32 characters") << QList<FakePrinter>{laser, FakePrinter{longName}} << 0 << true
                                                      << FakePrinter{longName} << 1 << FakePrinter{longName};
}

void TestCommonDialogs::printer()
{
    QFETCH(QList<FakePrinter>, installed);
    QFETCH(int, current);
    QFETCH(bool, confirm);
    QFETCH(FakePrinter, chosen);
    QFETCH(int, expectCurrent);
    QFETCH(FakePrinter, expect);
    FakePrinters &printers = *printers_;
    printers.printers = installed;
    printers.current = current;
    PrintRecord seen;
    // printDialog is replaceable. Here it keeps the record the wrapper preset, writes the row's
    // choices into it and returns whether to confirm.
    dlg_->printDialog = [&](QWidget *, PrintRecord &rec, qint32 flags) {
        seen = rec;
        Q_UNUSED(flags)
        rec.deviceName = chosen.name;
        rec.orientation = chosen.orientation;
        rec.paperSize = chosen.paper;
        rec.duplex = chosen.duplex;
        rec.copies = chosen.copies;
        rec.printQuality = chosen.quality;
        rec.color = chosen.color;
        rec.defaultSource = chosen.bin;
        return confirm;
    };
    dlg_->ShowPrinter(nullptr, 0x100);
    // Preset from the current printer.
    QCOMPARE(seen.deviceName, installed[current].name);
    // The preset record must carry 0x1001 in fields, together with the current printer's name,
    // driver, orientation and duplex.
    QCOMPARE(seen.fields, 0x1001);
    QCOMPARE(seen.orientation, installed[current].orientation);
    QCOMPARE(seen.duplex, installed[current].duplex);
    QCOMPARE(seen.driverName, installed[current].name + QStringLiteral(" driver"));

    QCOMPARE(printers.current, expectCurrent);
    const FakePrinter &now = printers.printers[printers.current];
    QCOMPARE(now.name, expect.name);
    QCOMPARE(now.orientation, expect.orientation);
    QCOMPARE(now.paper, expect.paper);
    QCOMPARE(now.duplex, expect.duplex);
    QCOMPARE(now.copies, expect.copies);
    QCOMPARE(now.quality, expect.quality);
    QCOMPARE(now.color, expect.color);
    QCOMPARE(now.bin, expect.bin);
}

void TestCommonDialogs::printerWithNoPrinterShowsNoDialog()
{
    // No printers: the method ends before any dialog.
    bool dialogShown = false;
    // The assignment both sets the flag and returns true.
    dlg_->printDialog = [&](QWidget *, PrintRecord &, qint32) { return dialogShown = true; };
    QVERIFY_THROWS_EXCEPTION(inherited::DvfError, dlg_->ShowPrinter(nullptr));
    QVERIFY(!dialogShown);
}

#ifdef Q_OS_UNIX
void TestCommonDialogs::printerWithTheRealDialog()
{
    // Qt's own print dialog, cancelled: nothing changes.
    dlg_->printDialog = runQtPrintDialog;
    // Both printers keep the default settings; only the names are given.
    printers_->printers = {{"Laser"}, {"Inkjet"}};
    bool wasPrintDialog = false;
    testing::whenModal([&](QWidget *w) {
        wasPrintDialog = qobject_cast<QPrintDialog *>(w) != nullptr;
        static_cast<QDialog *>(w)->reject();
    });
    dlg_->ShowPrinter(nullptr);
    QVERIFY(wasPrintDialog);
    QCOMPARE(printers_->current, 0);
    // An empty madeCurrent shows a cancel did not even re-select the current printer.
    QVERIFY(printers_->madeCurrent.isEmpty());
    QCOMPARE(printers_->printers[0].copies, 1);
}

void TestCommonDialogs::printDialogFlags_data()
{
    QTest::addColumn<qint32>("flags");
    QTest::addColumn<bool>("selectionOffered");
    QTest::addColumn<bool>("selectionChosen");
    QTest::addColumn<bool>("pagesOffered");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("toFileOffered");
    using F = clsComDlg;
    QTest::newRow("none") << 0 << true << false << true << false << true;
    QTest::newRow("selection chosen") << F::PD_SELECTION << true << true << true << false << true;
    QTest::newRow("no selection") << F::PD_NOSELECTION << false << false << true << false << true;
    // With both flags set, PD_NOSELECTION wins: the selection is neither offered nor chosen.
    QTest::newRow("selection chosen but not offered")
        << (F::PD_SELECTION | F::PD_NOSELECTION) << false << false << true << false << true;
    QTest::newRow("collate") << F::PD_COLLATE << true << false << true << true << true;
    QTest::newRow("no page numbers") << F::PD_NOPAGENUMS << true << false << false << false << true;
    QTest::newRow("print to file hidden") << F::PD_HIDEPRINTTOFILE << true << false << true << false << false;
    QTest::newRow("print to file disabled") << F::PD_DISABLEPRINTTOFILE << true << false << true << false << false;
    QTest::newRow("ignored: return DC, help, hooks")
        << (0x100 | 0x800 | 0x1000) << true << false << true << false << true;
}

// What Qt's print dialog shows for the request's flags.
void TestCommonDialogs::printDialogFlags()
{
    QFETCH(qint32, flags);
    QFETCH(bool, selectionOffered);
    QFETCH(bool, selectionChosen);
    QFETCH(bool, pagesOffered);
    QFETCH(bool, collate);
    QFETCH(bool, toFileOffered);
    PrintRecord record;
    bool seen = false;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QPrintDialog>(w);
        if (!d)
            return;
        seen = true;
        // The guard rejects the dialog even when a failed check returns early from this handler;
        // otherwise runQtPrintDialog would wait.
        const auto close = qScopeGuard([d] { d->reject(); }); // also after a failed check
        auto *selection = d->findChild<QAbstractButton *>(QStringLiteral("printSelection"));
        auto *collateBox = d->findChild<QAbstractButton *>(QStringLiteral("collate"));
        auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(selection && collateBox && printers);
        QCOMPARE(!selection->isHidden(), selectionOffered);
        QCOMPARE(selection->isChecked(), selectionChosen);
        // Qt 6.4 keeps its "Pages from ... to" open whatever the option says.
        QCOMPARE(d->testOption(QAbstractPrintDialog::PrintPageRange), pagesOffered);
        QVERIFY(!collateBox->isHidden());
        if (printers->count() > 0) // with no printer at all to show, Qt shows no printer's settings
            QCOMPARE(collateBox->isChecked(), collate);
        QCOMPARE(d->testOption(QAbstractPrintDialog::PrintToFile), toFileOffered);
        // An entry containing "(PDF)" must be listed exactly when printing to a file is offered.
        QCOMPARE(printers->findText(QStringLiteral("(PDF)"), Qt::MatchContains) >= 0, toFileOffered);
    });
    // A rejected dialog makes runQtPrintDialog return false.
    QVERIFY(!runQtPrintDialog(nullptr, record, flags));
    QVERIFY(seen);
}
#endif

void TestCommonDialogs::printerOnARealQueue()
{
    // The queue name comes from the environment variable, falling back to "dravina-test".
    const QString queue = qEnvironmentVariable("DRAVINA_TEST_PRINTER", QStringLiteral("dravina-test"));
    if (!QPrinterInfo::availablePrinterNames().contains(queue))
        QSKIP("no CUPS queue 'dravina-test' (the CI script makes one when cupsd can start)");
#ifdef Q_OS_WIN
    // There the print dialog is the system's own, which no test can answer: it would wait.
    QSKIP("Windows' own print dialog cannot be answered by a test");
#endif
    common_dialogs::PrinterRuntime &real = common_dialogs::applicationPrinter();
    clsComDlg dlg;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QPrintDialog>(w);
        if (!d)
            return;
        auto *printerBox = d->findChild<QComboBox *>(QStringLiteral("printers"));
        if (printerBox)
            printerBox->setCurrentIndex(printerBox->findText(queue));
        if (auto *copies = d->findChild<QSpinBox *>(QStringLiteral("copies")))
            copies->setValue(3);
        static_cast<QDialog *>(d)->accept();
    });
    dlg.ShowPrinter(nullptr);
    // After the accept, the application's runtime must report the queue chosen in the dialog and
    // the three copies.
    QCOMPARE(real.deviceName(), queue);
    QCOMPARE(real.copies(), 3);
}

DVF_TEST_CLASS(TestCommonDialogs);
#include "tst_common_dialogs.moc"
