// The dialog wrapper, on Qt's real dialogs answered by a polling helper, and a fake printer
// runtime; one test against a real CUPS queue where one exists.
#include "common_dialogs/cls_com_dlg.h"
#include "platform/errors.h"
#include "test_support.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>

namespace {

struct FakePrinter {
    QString name;
    int orientation = 1, paper = 9, duplex = 1, copies = 1, quality = 300, color = 2, bin = 7;
    bool refusesDuplex = false;
};

class FakePrinters : public platform::PrinterRuntime {
public:
    QList<FakePrinter> printers;
    int current = 0;
    QList<int> madeCurrent;

    FakePrinter &cur()
    {
        if (printers.isEmpty())
            throw platform::DvfError(482, QStringLiteral("Errore della stampante"));
        return printers[current];
    }
    const FakePrinter &cur() const { return const_cast<FakePrinters *>(this)->cur(); }
    QString deviceName() const override { return cur().name; }
    QString driverName() const override { return cur().name + QStringLiteral(" driver"); }
    QString port() const override { return QStringLiteral("file:/dev/null"); }
    int orientation() const override { return cur().orientation; }
    void setOrientation(int v) override { cur().orientation = v; }
    int paperSize() const override { return cur().paper; }
    void setPaperSize(int v) override { cur().paper = v; }
    int paperWidth() const override { return 2100; }
    int duplex() const override { return cur().duplex; }
    void setDuplex(int v) override
    {
        if (cur().refusesDuplex && v != 1)
            throw platform::DvfError(380, QStringLiteral("Valore della proprietà non valido"));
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
    void makeCurrent(int index) override
    {
        madeCurrent << index;
        current = index;
    }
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
    auto *d = qobject_cast<Dialog *>(w);
    if (!d)
        qWarning("unexpected modal widget %s", w->metaObject()->className());
    return d;
}

// Types a name into the file dialog's own field and accepts it.
void typeAndAccept(QFileDialog *d, const QString &name)
{
    auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    static_cast<QDialog *>(d)->accept();   // QFileDialog's own accept runs its checks
}

} // namespace

class TestCommonDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void filters_data();
    void filters();
    void openWithTheDefaultFilter();
    void twoFiltersAndTheFilterCarriedOver();
    void defaultExtensionCarriedIntoOpen();
    void saveKeepsThePathExactly();
    void pathMustExist();
    void colour();
    void colourCancelKeepsCustomColours();
    void font();
    void pageSetup();
    void printer_data();
    void printer();
    void printerWithTheRealDialog();
    void printerOnARealQueue();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestCommonDialogs::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    testing::makeFiles(dir_->path(), {"README", "note.txt", "report.doc"});
}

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

void TestCommonDialogs::openWithTheDefaultFilter()
{
    FakePrinters printers;
    clsComDlg dlg(&printers);
    QStringList offered;
    QString title;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QFileDialog>(w);
        if (!d)
            return;
        offered = d->nameFilters();
        title = d->windowTitle();
        typeAndAccept(d, QStringLiteral("README"));   // no dot, still matched by "*.*"
    });
    const QString path = dlg.ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path());
    QCOMPARE(offered.size(), 1);
    QCOMPARE(title, QStringLiteral("Apri"));
    QCOMPARE(path, dir_->filePath("README"));

    testing::whenModal([](QWidget *w) { w->close(); });
    QCOMPARE(dlg.ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path()), QString());
}

void TestCommonDialogs::twoFiltersAndTheFilterCarriedOver()
{
    FakePrinters printers;
    clsComDlg dlg(&printers);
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
    QCOMPARE(dlg.ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path(), filter), dir_->filePath("report.doc"));
    QCOMPARE(offered.size(), 2);

    QString preselected;
    testing::whenModal([&](QWidget *w) {
        if (auto *d = modalAs<QFileDialog>(w)) {
            preselected = d->selectedNameFilter();
            d->reject();
        }
    });
    dlg.ShowSave(nullptr, QStringLiteral("Salva"), dir_->path(), filter);
    // The dialog names its filter as it shows it, without the patterns.
    QCOMPARE(preselected, QStringLiteral("Documenti"));
    QCOMPARE(offered.value(1), QStringLiteral("Documenti (*.doc)"));
}

void TestCommonDialogs::defaultExtensionCarriedIntoOpen()
{
    FakePrinters printers;
    clsComDlg dlg(&printers);
    testing::whenModal([](QWidget *w) { w->close(); });
    QCOMPARE(dlg.ShowSave(nullptr, QStringLiteral("Salva"), dir_->path(), clsComDlg::DefaultFilter,
                          QStringLiteral("txt")),
             QString());
    testing::whenModal([&](QWidget *w) {
        if (auto *d = modalAs<QFileDialog>(w))
            typeAndAccept(d, QStringLiteral("note"));
    });
    QCOMPARE(dlg.ShowOpen(nullptr, QStringLiteral("Apri"), dir_->path()), dir_->filePath("note.txt"));
}

void TestCommonDialogs::saveKeepsThePathExactly()
{
    FakePrinters printers;
    clsComDlg dlg(&printers);
    const QString longName = u' ' + QString(200, u'n') + QStringLiteral(" fine.txt ");
    testing::whenModal([&](QWidget *w) {
        if (auto *d = modalAs<QFileDialog>(w))
            typeAndAccept(d, longName);
    });
    QCOMPARE(dlg.ShowSave(nullptr, QStringLiteral("Salva"), dir_->path()), dir_->filePath(longName));

    // Saving over an existing file asks first (OFN_OVERWRITEPROMPT is the default).
    bool asked = false;
    testing::whenModal([&](QWidget *w) {
        if (auto *d = modalAs<QFileDialog>(w)) {
            testing::whenModal([&](QWidget *w2) {
                auto *box = qobject_cast<QMessageBox *>(w2);
                asked = box && box->button(QMessageBox::Yes);
                if (asked)
                    box->button(QMessageBox::Yes)->click();
            });
            typeAndAccept(d, QStringLiteral("note.txt"));
        }
    });
    QCOMPARE(dlg.ShowSave(nullptr, QStringLiteral("Salva"), dir_->path()), dir_->filePath("note.txt"));
    QVERIFY(asked);
}

void TestCommonDialogs::pathMustExist()
{
    FakePrinters printers;
    clsComDlg dlg(&printers);
    bool warned = false;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QFileDialog>(w);
        if (!d)
            return;
        testing::whenModal([&](QWidget *box) {
            warned = qobject_cast<QMessageBox *>(box) != nullptr;
            static_cast<QDialog *>(box)->accept();
            QTimer::singleShot(50, d, [d] { d->reject(); });   // the file dialog stayed open
        });
        typeAndAccept(d, dir_->filePath("missing/file.txt"));
    });
    QCOMPARE(dlg.ShowSave(nullptr, QStringLiteral("Salva"), dir_->path(), clsComDlg::DefaultFilter, QString(),
                          clsComDlg::OFN_PATHMUSTEXIST),
             QString());
    QVERIFY(warned);
}

void TestCommonDialogs::colour()
{
    FakePrinters printers;
    clsComDlg dlg(&printers);
    QList<QColor> shown;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QColorDialog>(w);
        if (!d)
            return;
        for (int i = 0; i < 16; ++i)
            shown << QColorDialog::customColor(i);
        QColorDialog::setCustomColor(3, QColor(0, 0, 255));   // the user edits one
        d->setCurrentColor(QColor(200, 100, 50));
        static_cast<QDialog *>(d)->accept();
    });
    QColorDialog::setCustomColor(0, QColor(1, 1, 1));   // the application's own
    const qint32 result = dlg.ShowColor(nullptr, 0);
    QCOMPARE(shown, QList<QColor>(16, QColor(Qt::white)));
    QCOMPARE(result, qint32(0x003264C8));
    QVERIFY(result >= 0);
    QCOMPARE(dlg.customColors()[3], 0x00FF0000u);
    QCOMPARE(dlg.customColors()[0], 0x00FFFFFFu);
    QCOMPARE(QColorDialog::customColor(0), QColor(1, 1, 1));   // given back
}

void TestCommonDialogs::colourCancelKeepsCustomColours()
{
    FakePrinters printers;
    clsComDlg dlg(&printers);
    testing::whenModal([](QWidget *w) {
        QColorDialog::setCustomColor(5, QColor(9, 9, 9));
        w->close();
    });
    QCOMPARE(dlg.ShowColor(nullptr, 0, 0x2), -1);
    std::array<quint32, 16> white;
    white.fill(0x00FFFFFF);
    QCOMPARE(dlg.customColors(), white);
}

void TestCommonDialogs::font()
{
    FakePrinters printers;
    clsComDlg dlg(&printers);
    QString startFamily;
    int startSize = 0;
    testing::whenModal([&](QWidget *w) {
        auto *d = modalAs<QFontDialog>(w);
        if (!d)
            return;
        startSize = d->currentFont().pointSize();
        startFamily = d->currentFont().family();
        d->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        static_cast<QDialog *>(d)->accept();
    });
    QCOMPARE(dlg.ShowFont(nullptr), QStringLiteral("DejaVu Sans"));
    QCOMPARE(startSize, 12);
    QVERIFY2(!startFamily.isEmpty(), qPrintable(startFamily));
    testing::whenModal([](QWidget *w) { w->close(); });
    QCOMPARE(dlg.ShowFont(nullptr), QString());
}

void TestCommonDialogs::pageSetup()
{
    // Qt's page setup works on a real print queue only; without one it answers at once.
    const QString queue = QStringLiteral("dravina-test");
    if (!QPrinterInfo::availablePrinterNames().contains(queue)) {
        FakePrinters printers;
        printers.printers = {{"Laser"}};
        clsComDlg dlg(&printers);
        QCOMPARE(dlg.ShowPageSetupDlg(nullptr, 0), -1);
        QSKIP("no CUPS queue 'dravina-test' for a confirmed page setup");
    }
    platform::PrinterRuntime &real = platform::applicationPrinter();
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
    QCOMPARE(real.orientation(), orientation);   // what was chosen is not kept
    testing::whenModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    QCOMPARE(dlg.ShowPageSetupDlg(nullptr, 0), -1);
}

Q_DECLARE_METATYPE(FakePrinter)

void TestCommonDialogs::printer_data()
{
    QTest::addColumn<QList<FakePrinter>>("installed");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<FakePrinter>("chosen");     // what the user leaves in the dialog
    QTest::addColumn<int>("expectCurrent");
    QTest::addColumn<FakePrinter>("expect");     // the current printer afterwards

    const FakePrinter laser{"Laser"}, inkjet{"Inkjet"};
    QTest::newRow("cancel changes nothing") << QList<FakePrinter>{laser, inkjet} << 0 << false
                                            << FakePrinter{"INKJET", 2, 8, 2, 3, 600, 1, 4} << 0 << laser;
    FakePrinter landscape = laser;
    landscape.orientation = 2;
    QTest::newRow("same printer, other orientation")
        << QList<FakePrinter>{FakePrinter{"LASER"}, inkjet} << 0 << true << FakePrinter{"LASER", 2} << 0
        << FakePrinter{"LASER", 2};
    QTest::newRow("another printer, all seven settings")
        << QList<FakePrinter>{laser, inkjet} << 0 << true << FakePrinter{"Inkjet", 2, 8, 2, 3, 600, 1, 4} << 1
        << FakePrinter{"Inkjet", 2, 8, 2, 3, 600, 1, 4};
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
    QTest::newRow("a name longer than 32 characters")
        << QList<FakePrinter>{laser, FakePrinter{longName}} << 0 << true << FakePrinter{longName} << 1
        << FakePrinter{longName};
}

void TestCommonDialogs::printer()
{
    QFETCH(QList<FakePrinter>, installed);
    QFETCH(int, current);
    QFETCH(bool, confirm);
    QFETCH(FakePrinter, chosen);
    QFETCH(int, expectCurrent);
    QFETCH(FakePrinter, expect);
    FakePrinters printers;
    printers.printers = installed;
    printers.current = current;
    clsComDlg dlg(&printers);
    PrintRecord seen;
    dlg.printDialog = [&](QWidget *, PrintRecord &rec, qint32 flags) {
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
    dlg.ShowPrinter(nullptr, 0x100);
    // Preset from the current printer.
    QCOMPARE(seen.deviceName, installed[current].name);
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

void TestCommonDialogs::printerWithTheRealDialog()
{
    // No printers: the method ends before any dialog.
    FakePrinters none;
    clsComDlg noPrinters(&none);
    bool dialogShown = false;
    noPrinters.printDialog = [&](QWidget *, PrintRecord &, qint32) { return dialogShown = true; };
    QVERIFY_THROWS_EXCEPTION(platform::DvfError, noPrinters.ShowPrinter(nullptr));
    QVERIFY(!dialogShown);

    // Qt's own print dialog, cancelled: nothing changes.
    FakePrinters printers;
    printers.printers = {{"Laser"}, {"Inkjet"}};
    clsComDlg dlg(&printers);
    bool wasPrintDialog = false;
    testing::whenModal([&](QWidget *w) {
        wasPrintDialog = qobject_cast<QPrintDialog *>(w) != nullptr;
        static_cast<QDialog *>(w)->reject();
    });
    dlg.ShowPrinter(nullptr);
    QVERIFY(wasPrintDialog);
    QCOMPARE(printers.current, 0);
    QVERIFY(printers.madeCurrent.isEmpty());
    QCOMPARE(printers.printers[0].copies, 1);
}

void TestCommonDialogs::printerOnARealQueue()
{
    const QString queue = qEnvironmentVariable("DRAVINA_TEST_PRINTER", QStringLiteral("dravina-test"));
    if (!QPrinterInfo::availablePrinterNames().contains(queue))
        QSKIP("no CUPS queue 'dravina-test' (the CI script makes one when cupsd can start)");
    platform::PrinterRuntime &real = platform::applicationPrinter();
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
    QCOMPARE(real.deviceName(), queue);
    QCOMPARE(real.copies(), 3);
}

DVF_TEST_MAIN(TestCommonDialogs)
#include "tst_common_dialogs.moc"
