#pragma once
#include "platform/printer_runtime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QWidget;

// The settings a print dialog starts from and comes back with, in printer-mode codes.
struct PrintRecord {
    QString deviceName;   // never cut to 32 characters
    int fields = 0;       // which settings the dialog is asked to take: orientation, duplex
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

    explicit clsComDlg(platform::PrinterRuntime *printers = nullptr);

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

    std::array<quint32, 16> customColors() const { return customColors_; }
    PrintDialog printDialog;

    // The Qt name filters for a "|"-separated filter text: "*.*" matches every name.
    static QStringList nameFilters(const QString &filter);

private:
    void Class_Initialize();
    QString showFileDialog(QWidget *owner, bool save, const QString &title, const QString &initDir,
                           const QString &filter, qint32 flags);

    platform::PrinterRuntime *printers_;
    std::array<quint32, 16> customColors_{};
    // What the file dialogs share from one call to the next.
    int filterIndex_ = 0;   // 1-based; 0 none chosen yet
    QString defExt_;
};

// The real print dialog on Qt's QPrintDialog.
bool runQtPrintDialog(QWidget *owner, PrintRecord &record, qint32 flags);
