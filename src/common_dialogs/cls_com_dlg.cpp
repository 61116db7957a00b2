#include "common_dialogs/cls_com_dlg.h"
#include "common_dialogs/print_codes.h"
#include "inherited/errors.h"
#include "inherited/units.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

namespace {

// A file dialog that also holds to "the folder must exist" where Qt's modes do not.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    bool pathMustExist = false;

protected:
    void accept() override
    {
        if (pathMustExist) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty() && !QFileInfo(QFileInfo(files.first()).absolutePath()).isDir()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    QStringLiteral("Il percorso non esiste:\n%1").arg(QFileInfo(files.first()).absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

clsComDlg::clsComDlg(common_dialogs::PrinterRuntime *printers)
    : printDialog(runQtPrintDialog), printers_(printers ? printers : &common_dialogs::applicationPrinter())
{
    Class_Initialize();
}

void clsComDlg::Class_Initialize()
{
    customColors_.fill(0x00FFFFFF);
}

qint32 clsComDlg::ShowColor(QWidget *Owner_hWnd, qintptr, qint32 Flags)
{
    // Qt's custom colours belong to the whole application: lend it ours for the dialog only.
    std::array<QColor, 16> saved;
    for (int i = 0; i < 16; ++i) {
        saved[i] = QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i, inherited::colorFromRef(customColors_[i]));
    }
    QColorDialog dlg(Owner_hWnd);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    // The request starts from colour 0, black. The flags ask for dialog variants Qt does not
    // have (full or short form, help button, solid colours only): they are accepted and ignored.
    Q_UNUSED(Flags)
    dlg.setCurrentColor(Qt::black);
    const bool ok = dlg.exec() == QDialog::Accepted;
    qint32 result = -1;
    if (ok) {
        for (int i = 0; i < 16; ++i)
            customColors_[i] = inherited::refFromColor(QColorDialog::customColor(i));
        result = qint32(inherited::refFromColor(dlg.selectedColor()));
    }
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, saved[i]);
    return result;
}

QStringList clsComDlg::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*"); // every name, also one without a dot
        }
        // The description is shown as it is; the patterns go in the last parentheses.
        out << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

QString clsComDlg::showFileDialog(QWidget *owner, bool save, const QString &title, const QString &initDir,
                                  const QString &filter, qint32 flags)
{
    FileDialog dlg(owner, title, initDir);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(!save && (flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    dlg.pathMustExist = flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
    const QStringList filters = nameFilters(filter);
    dlg.setNameFilters(filters);
    if (filterIndex_ >= 1 && filterIndex_ <= filters.size())
        dlg.selectNameFilter(filters.at(filterIndex_ - 1));
    dlg.setDefaultSuffix(defExt_);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    // The dialog names the chosen filter without its patterns, as it shows it.
    const QString chosen = dlg.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" ("))) {
            filterIndex_ = int(i + 1);
            break;
        }
    return dlg.selectedFiles().value(0);
}

QString clsComDlg::ShowOpen(QWidget *Owner_hWnd, const QString &Title, const QString &InitDir, const QString &Filter,
                            qint32 Flags)
{
    return showFileDialog(Owner_hWnd, false, Title, InitDir, Filter, Flags);
}

QString clsComDlg::ShowSave(QWidget *Owner_hWnd, const QString &Title, const QString &InitDir, const QString &Filter,
                            const QString &DefExt, qint32 Flags)
{
    defExt_ = DefExt; // stays in force for later file dialogs of this object
    return showFileDialog(Owner_hWnd, true, Title, InitDir, Filter, Flags);
}

QString clsComDlg::ShowFont(QWidget *Owner_hWnd)
{
    // Qt's dialog knows installed families only: it starts on the face that "Times New Roman"
    // resolves to here (Liberation Serif), or it would select some other family of its list
    // and an untouched confirm would return that one.
    QFont requested(QStringLiteral("Times New Roman"));
    requested.setPointSize(12);
    QFont start(QFontInfo(requested).family());
    start.setPointSize(12);
    QFontDialog dlg(start, Owner_hWnd);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.selectedFont().family();
}

void clsComDlg::applyPageSetupFlags(QPageSetupDialog *dialog, qint32 flags)
{
    // Qt's page setup has no options of its own: the flags reach its widgets by their names.
    auto disable = [dialog](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (auto *w = dialog->findChild<QWidget *>(QLatin1String(name)))
                w->setEnabled(false);
    };
    if (flags & PSD_DISABLEMARGINS)
        disable({"topMargin", "bottomMargin", "leftMargin", "rightMargin"});
    if (flags & PSD_DISABLEORIENTATION)
        disable({"portrait", "landscape", "reverseLandscape", "reversePortrait"});
    if (flags & PSD_DISABLEPAPER)
        disable({"pageSizeCombo", "pageWidth", "pageHeight", "paperSource"});
    if (flags & PSD_DISABLEPAGEPAINTING)
        if (auto *preview = dialog->findChild<QWidget *>(QStringLiteral("preview")))
            preview->hide();
    if (flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS))
        if (auto *units = dialog->findChild<QComboBox *>(QStringLiteral("unitCombo"))) {
            const QPageLayout::Unit unit =
                flags & PSD_INTHOUSANDTHSOFINCHES ? QPageLayout::Inch : QPageLayout::Millimeter;
            if (const int i = units->findData(QVariant::fromValue(unit)); i >= 0)
                units->setCurrentIndex(i);
        }
    // Left alone: PSD_MARGINS and PSD_MINMARGINS (no margins are passed in, so there are none
    // to start from), PSD_DISABLEPRINTER (Qt's page setup has no printer button),
    // PSD_NOWARNING (no warning is ever shown), PSD_SHOWHELP (there is no help), and the hook
    // and template flags, which name Windows dialog procedures and resources.
}

qint32 clsComDlg::ShowPageSetupDlg(QWidget *Owner_hWnd, qintptr, qint32 Flags)
{
    // On a copy: what is chosen here is not kept.
    std::unique_ptr<QPrinter> printer = printers_->printerCopy();
    if (printer->outputFormat() != QPrinter::NativeFormat)
        return -1; // no print queue: Qt has no page setup to show
    if (Flags & PSD_RETURNDEFAULT)
        return 0; // the default printer's settings, without a dialog
    QPageSetupDialog dlg(printer.get(), Owner_hWnd);
    applyPageSetupFlags(&dlg, Flags);
    return dlg.exec() == QDialog::Accepted ? 0 : -1;
}

void clsComDlg::ShowPrinter(QWidget *frmOwner, qint32 PrintFlags)
{
    PrintRecord rec;
    // Each setting the printer cannot report stays 0.
    auto tryRead = [](int &field, auto read) {
        try {
            field = read();
        } catch (const inherited::DvfError &) {
        }
    };
    rec.fields = 0x1001;
    tryRead(rec.paperWidth, [&] { return printers_->paperWidth(); });
    tryRead(rec.orientation, [&] { return printers_->orientation(); });
    tryRead(rec.paperSize, [&] { return printers_->paperSize(); });
    tryRead(rec.duplex, [&] { return printers_->duplex(); });
    // Not guarded: without a printer to name, the method ends here.
    rec.driverName = printers_->driverName();
    rec.deviceName = printers_->deviceName();
    rec.port = printers_->port();

    if (!printDialog(frmOwner, rec, PrintFlags))
        return;

    const QString newName = rec.deviceName.toUpper();
    if (printers_->deviceName() != newName) {
        const QStringList installed = printers_->installedPrinters();
        for (int i = 0; i < installed.size(); ++i)
            if (installed.at(i).toUpper() == newName)
                printers_->makeCurrent(i); // the last match stays current
    }
    auto trySet = [](auto set) {
        try {
            set();
        } catch (const inherited::DvfError &) {
        }
    };
    trySet([&] { printers_->setCopies(rec.copies); });
    trySet([&] { printers_->setDuplex(rec.duplex); });
    trySet([&] { printers_->setOrientation(rec.orientation); });
    trySet([&] { printers_->setPaperSize(rec.paperSize); });
    trySet([&] { printers_->setPrintQuality(rec.printQuality); });
    trySet([&] { printers_->setColorMode(rec.color); });
    trySet([&] { printers_->setPaperBin(rec.defaultSource); });
}

bool runQtPrintDialog(QWidget *owner, PrintRecord &rec, qint32 flags)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!QPrinterInfo::printerInfo(rec.deviceName).isNull())
        printer.setPrinterName(rec.deviceName);
    if (const int orientation = common_dialogs::qtOrientationOf(rec.orientation); orientation >= 0)
        printer.setPageOrientation(QPageLayout::Orientation(orientation));
    if (const int id = common_dialogs::qtPageSizeIdOf(rec.paperSize); id >= 0)
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(id)));
    if (const int duplex = common_dialogs::qtDuplexOf(rec.duplex); duplex >= 0)
        printer.setDuplex(QPrinter::DuplexMode(duplex));

    QPrintDialog dlg(&printer, owner);
    // What Qt's dialog can show of the request's flags.
    using F = clsComDlg;
    const bool selectionOffered = !(flags & F::PD_NOSELECTION);
    const bool pagesOffered = !(flags & F::PD_NOPAGENUMS);
    // Qt can leave "Print to File (PDF)" out but not grey it: a disabled choice is left out too.
    const bool toFileOffered = !(flags & (F::PD_HIDEPRINTTOFILE | F::PD_DISABLEPRINTTOFILE));
    dlg.setOption(QAbstractPrintDialog::PrintSelection, selectionOffered);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, pagesOffered);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, toFileOffered);
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    printer.setCollateCopies(flags & F::PD_COLLATE); // QPrinter would start ticked
    // A print queue's own defaults tick "Collate" again as the dialog takes up its printer: the
    // request's choice is put back once the dialog stands.
    QTimer::singleShot(0, &dlg, [&dlg, collate = bool(flags & F::PD_COLLATE)] {
        if (auto *box = dlg.findChild<QAbstractButton *>(QStringLiteral("collate")))
            box->setChecked(collate);
    });
    if ((flags & F::PD_SELECTION) && selectionOffered)
        dlg.setPrintRange(QAbstractPrintDialog::Selection);
    else if ((flags & F::PD_PAGENUMS) && pagesOffered)
        dlg.setPrintRange(QAbstractPrintDialog::PageRange);
    if ((flags & F::PD_PRINTTOFILE) && toFileOffered)
        printer.setOutputFileName(QDir::home().filePath(QStringLiteral("output.pdf")));
    // Left alone: PD_PRINTSETUP (Qt has no separate setup form), PD_RETURNDC and PD_RETURNIC
    // (there is no device context to return), PD_RETURNDEFAULT, PD_USEDEVMODECOPIES (the copies
    // always go to the printer), PD_NOWARNING, PD_SHOWHELP, PD_NONETWORKBUTTON and the hook and
    // template flags, which name Windows dialog procedures and resources.
    if (dlg.exec() != QDialog::Accepted)
        return false;

    rec.deviceName = printer.printerName();
    rec.copies = printer.copyCount();
    rec.duplex = common_dialogs::duplexCodeOf(printer.duplex());
    rec.orientation = common_dialogs::orientationCodeOf(printer.pageLayout().orientation());
    rec.paperSize = common_dialogs::paperCodeOf(printer.pageLayout().pageSize().id());
    rec.printQuality = printer.resolution();
    rec.color = printer.colorMode() == QPrinter::Color ? 2 : 1;
    rec.defaultSource = common_dialogs::binCodeOf(printer.paperSource());
    return true;
}
