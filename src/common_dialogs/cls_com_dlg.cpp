#include "common_dialogs/cls_com_dlg.h"
#include "platform/errors.h"
#include "platform/units.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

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
                QMessageBox::warning(this, windowTitle(),
                                     QStringLiteral("Il percorso non esiste:\n%1").arg(QFileInfo(files.first()).absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

clsComDlg::clsComDlg(platform::PrinterRuntime *printers)
    : printDialog(runQtPrintDialog), printers_(printers ? printers : &platform::applicationPrinter())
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
        QColorDialog::setCustomColor(i, platform::colorFromRef(customColors_[i]));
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
            customColors_[i] = platform::refFromColor(QColorDialog::customColor(i));
        result = qint32(platform::refFromColor(dlg.selectedColor()));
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
                p = QStringLiteral("*");   // every name, also one without a dot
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
    defExt_ = DefExt;   // stays in force for later file dialogs of this object
    return showFileDialog(Owner_hWnd, true, Title, InitDir, Filter, Flags);
}

QString clsComDlg::ShowFont(QWidget *Owner_hWnd)
{
    QFont start(QStringLiteral("Times New Roman"));
    start.setPointSize(12);
    QFontDialog dlg(start, Owner_hWnd);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.selectedFont().family();
}

qint32 clsComDlg::ShowPageSetupDlg(QWidget *Owner_hWnd, qintptr, qint32)
{
    // On a copy: what is chosen here is not kept.
    std::unique_ptr<QPrinter> printer = printers_->printerCopy();
    if (printer->outputFormat() != QPrinter::NativeFormat)
        return -1;   // no print queue: Qt has no page setup to show
    QPageSetupDialog dlg(printer.get(), Owner_hWnd);
    return dlg.exec() == QDialog::Accepted ? 0 : -1;
}

void clsComDlg::ShowPrinter(QWidget *frmOwner, qint32 PrintFlags)
{
    PrintRecord rec;
    // Each setting the printer cannot report stays 0.
    auto tryRead = [](int &field, auto read) {
        try {
            field = read();
        } catch (...) {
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
                printers_->makeCurrent(i);   // the last match stays current
    }
    auto trySet = [](auto set) {
        try {
            set();
        } catch (...) {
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
    if (rec.orientation == 1 || rec.orientation == 2)
        printer.setPageOrientation(rec.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (const int id = platform::qtPageSizeIdOf(rec.paperSize); id >= 0)
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(id)));
    if (rec.duplex >= 1 && rec.duplex <= 3)
        printer.setDuplex(rec.duplex == 1 ? QPrinter::DuplexNone
                          : rec.duplex == 2 ? QPrinter::DuplexLongSide
                                            : QPrinter::DuplexShortSide);

    QPrintDialog dlg(&printer, owner);
    // The flags that have a meaning for Qt's dialog; the others are accepted and ignored.
    constexpr qint32 PD_SELECTION = 0x1, PD_NOSELECTION = 0x4, PD_NOPAGENUMS = 0x8, PD_COLLATE = 0x10,
                     PD_PRINTTOFILE = 0x20, PD_DISABLEPRINTTOFILE = 0x80000;
    dlg.setOption(QAbstractPrintDialog::PrintSelection, (flags & PD_SELECTION) && !(flags & PD_NOSELECTION));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, !(flags & PD_NOPAGENUMS));
    dlg.setOption(QAbstractPrintDialog::PrintToFile, !(flags & PD_DISABLEPRINTTOFILE));
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (flags & PD_COLLATE)
        printer.setCollateCopies(true);
    if (flags & PD_PRINTTOFILE)
        printer.setOutputFileName(QDir::home().filePath(QStringLiteral("output.pdf")));
    if (dlg.exec() != QDialog::Accepted)
        return false;

    rec.deviceName = printer.printerName();
    rec.copies = printer.copyCount();
    rec.duplex = printer.duplex() == QPrinter::DuplexLongSide ? 2 : printer.duplex() == QPrinter::DuplexShortSide ? 3 : 1;
    rec.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    rec.paperSize = platform::paperCodeOf(printer.pageLayout().pageSize().id());
    rec.printQuality = printer.resolution();
    rec.color = printer.colorMode() == QPrinter::Color ? 2 : 1;
    rec.defaultSource = platform::binCodeOf(printer.paperSource());
    return true;
}
