#pragma once
#include "common_dialogs/printer_runtime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QPageSetupDialog;
class QWidget;

// The settings a print dialog starts from and comes back with, in printer-mode codes.
struct PrintRecord {
    QString deviceName; // never cut to 32 characters
    int fields = 0; // which settings the dialog is asked to take: orientation, duplex
    int orientation = 0;
    int paperSize = 0;
    int paperWidth = 0;
    int duplex = 0;
    int copies = 0;
    int printQuality = 0;
    int color = 0;
    int defaultSource = 0;
    // The printer names the dialog starts from.
    QString driverName;
    QString port;
};

// A reusable front of the colour, open, save, font, page-setup and print dialogs: each
// method shows its dialog modally over the owner window and turns the answer into one value.
class clsComDlg {
public:
    // The print dialog itself: shows `record` and writes the user's choices back into it;
    // true when the user confirmed. Replaceable, so that callers and tests can drive it.
    using PrintDialog = std::function<bool(QWidget *owner, PrintRecord &record, qint32 flags)>;

    explicit clsComDlg(common_dialogs::PrinterRuntime *printers = nullptr);

    // 0x00BBGGRR, or -1 when not confirmed.
    qint32 ShowColor(QWidget *Owner_hWnd, qintptr Owner_hInstance, qint32 Flags = 0);
    QString ShowOpen(QWidget *Owner_hWnd, const QString &Title, const QString &InitDir = QString(),
                     const QString &Filter = DefaultFilter, qint32 Flags = 0x1800);
    QString ShowFont(QWidget *Owner_hWnd);
    QString ShowSave(QWidget *Owner_hWnd, const QString &Title, const QString &InitDir = QString(),
                     const QString &Filter = DefaultFilter, const QString &DefExt = QString(), qint32 Flags = 2);
    // 0 when confirmed, -1 otherwise.
    qint32 ShowPageSetupDlg(QWidget *Owner_hWnd, qintptr Owner_hInstance, qint32 Flags = 0);
    // Makes the chosen printer current and gives it the chosen settings. Throws DvfError
    // before the dialog when the current printer cannot be named (no printer installed).
    void ShowPrinter(QWidget *frmOwner, qint32 PrintFlags = 0);

    static inline const QString DefaultFilter = QStringLiteral("All Files (*.*)|*.*|");
    static constexpr qint32 OFN_OVERWRITEPROMPT = 0x2;
    static constexpr qint32 OFN_PATHMUSTEXIST = 0x800;
    static constexpr qint32 OFN_FILEMUSTEXIST = 0x1000;
    // The print dialog's flags that Qt's dialog can show.
    static constexpr qint32 PD_SELECTION = 0x1; // "Selection" chosen
    static constexpr qint32 PD_PAGENUMS = 0x2; // "Pages" chosen
    static constexpr qint32 PD_NOSELECTION = 0x4; // "Selection" not offered
    static constexpr qint32 PD_NOPAGENUMS = 0x8; // "Pages" not offered
    static constexpr qint32 PD_COLLATE = 0x10; // "Collate" ticked
    static constexpr qint32 PD_PRINTTOFILE = 0x20; // printing to a file chosen
    static constexpr qint32 PD_DISABLEPRINTTOFILE = 0x80000;
    static constexpr qint32 PD_HIDEPRINTTOFILE = 0x100000;
    // The page-setup flags that Qt's dialog can show.
    static constexpr qint32 PSD_INTHOUSANDTHSOFINCHES = 0x4;
    static constexpr qint32 PSD_INHUNDREDTHSOFMILLIMETERS = 0x8;
    static constexpr qint32 PSD_DISABLEMARGINS = 0x10;
    static constexpr qint32 PSD_DISABLEORIENTATION = 0x100;
    static constexpr qint32 PSD_DISABLEPAPER = 0x200;
    static constexpr qint32 PSD_RETURNDEFAULT = 0x400;
    static constexpr qint32 PSD_DISABLEPAGEPAINTING = 0x80000;

    std::array<quint32, 16> customColors() const { return customColors_; }
    PrintDialog printDialog;

    // The Qt name filters for a "|"-separated filter text: "*.*" matches every name.
    static QStringList nameFilters(const QString &filter);
    // Shows the page-setup flags on Qt's page-setup dialog: units, greyed parts, no preview.
    static void applyPageSetupFlags(QPageSetupDialog *dialog, qint32 flags);

private:
    void Class_Initialize();
    QString showFileDialog(QWidget *owner, bool save, const QString &title, const QString &initDir,
                           const QString &filter, qint32 flags);

    common_dialogs::PrinterRuntime *printers_;
    std::array<quint32, 16> customColors_{};
    // What the file dialogs share from one call to the next.
    int filterIndex_ = 0; // 1-based; 0 none chosen yet
    QString defExt_;
};

// The real print dialog on Qt's QPrintDialog.
bool runQtPrintDialog(QWidget *owner, PrintRecord &record, qint32 flags);
