#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace common_dialogs {

// The application's current printer and the installed printers. Values use the printer-mode
// codes callers of the dialog wrapper know: orientation 1 portrait, 2 landscape; duplex 1
// one-sided, 2 long edge, 3 short edge; paper sizes and bins by their DMPAPER and DMBIN
// numbers; colour 1 monochrome, 2 colour; print quality a resolution in dpi (or -1 draft to
// -4 high). Every getter and setter may throw DvfError where the printer cannot report or take
// the value.
class PrinterRuntime {
public:
    virtual ~PrinterRuntime() = default;
    virtual QString deviceName() const = 0;
    virtual QString driverName() const = 0;
    virtual QString port() const = 0;
    virtual int orientation() const = 0;
    virtual void setOrientation(int v) = 0;
    virtual int paperSize() const = 0;
    virtual void setPaperSize(int v) = 0;
    virtual int paperWidth() const = 0; // tenths of a millimetre
    virtual int duplex() const = 0;
    virtual void setDuplex(int v) = 0;
    virtual int copies() const = 0;
    virtual void setCopies(int v) = 0;
    virtual int printQuality() const = 0;
    virtual void setPrintQuality(int v) = 0;
    virtual int colorMode() const = 0;
    virtual void setColorMode(int v) = 0;
    virtual int paperBin() const = 0;
    virtual void setPaperBin(int v) = 0;
    virtual QStringList installedPrinters() const = 0;
    virtual void makeCurrent(int index) = 0;
    // The Qt printer behind the current printer (a copy for dialogs that must not change it).
    virtual std::unique_ptr<QPrinter> printerCopy() const = 0;
};

// The one current printer of this application, on QPrinter and QPrinterInfo.
PrinterRuntime &applicationPrinter();

} // namespace common_dialogs
