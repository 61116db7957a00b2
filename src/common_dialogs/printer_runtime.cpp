/*
 * Implements PrinterRuntime over one QPrinter that is created on first use and held by a
 * function-local static, so every caller of applicationPrinter shares the same printer state.
 * Getters and setters translate through the print_codes tables. They raise InvalidPropertyValue
 * through refuse() when a value has no row or Qt rejects it. Device name, driver and port come
 * from the QPrinterInfo for the printer's current name. printerCopy hands out a separate QPrinter
 * carrying the current name, layout, copies, duplex and colour.
 */
#include "common_dialogs/printer_runtime.h"

#include <memory>
#include "common_dialogs/print_codes.h"
#include "inherited/errors.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

namespace common_dialogs {

namespace {

// Every rejected value goes through here, so all members report the same error.
[[noreturn]] void refuse()
{
    inherited::raise(inherited::err::InvalidPropertyValue);
}

class QtPrinterRuntime : public PrinterRuntime {
public:
    QtPrinterRuntime() = default;

    // These three go through info(), so they raise PrinterError rather than return empty text when
    // no printer is current.
    QString deviceName() const override { return info().printerName(); }
    QString driverName() const override { return info().makeAndModel(); }
    QString port() const override { return info().location(); }

    int orientation() const override { return orientationCodeOf(printer().pageLayout().orientation()); }
    void setOrientation(int v) override
    {
        // Codes other than 1 and 2 give -1 and are refused before the printer is touched.
        const int orientation = qtOrientationOf(v);
        if (orientation < 0)
            refuse();
        printer().setPageOrientation(QPageLayout::Orientation(orientation));
    }
    int paperSize() const override
    {
        // A size without a DMPAPER row, such as a custom one, is refused rather than returned as
        // -1.
        const int code = paperCodeOf(printer().pageLayout().pageSize().id());
        if (code < 0)
            refuse();
        return code;
    }
    void setPaperSize(int v) override
    {
        const int id = qtPageSizeIdOf(v);
        // Refused both when the code has no row and when setPageSize returns false because the
        // printer does not take that size.
        if (id < 0 || !printer().setPageSize(QPageSize(QPageSize::PageSizeId(id))))
            refuse();
    }
    int paperWidth() const override
    {
        // A4's 210 mm becomes 2100. Letter's 215.9 mm becomes 2159.
        return qRound(printer().pageLayout().pageSize().size(QPageSize::Millimeter).width() * 10);
    }
    int duplex() const override { return duplexCodeOf(printer().duplex()); }
    void setDuplex(int v) override
    {
        if (qtDuplexOf(v) < 0)
            refuse();
        const auto mode = QPrinter::DuplexMode(qtDuplexOf(v));
        const QList<QPrinter::DuplexMode> supported = info().supportedDuplexModes();
        // One-sided always passes. Another mode is refused only if the printer lists its modes and
        // that one is missing, so an empty list accepts it.
        if (mode != QPrinter::DuplexNone && !supported.isEmpty() && !supported.contains(mode))
            refuse();
        printer().setDuplex(mode);
    }
    int copies() const override { return printer().copyCount(); }
    void setCopies(int v) override
    {
        // Zero and negative counts are refused. There is no upper limit here.
        if (v < 1)
            refuse();
        printer().setCopyCount(v);
    }
    int printQuality() const override { return printer().resolution(); }
    void setPrintQuality(int v) override
    {
        // Negative codes index this table: -1 gives 150 dpi and -4 gives 1200.
        static const int draftDpi[] = {150, 300, 600, 1200}; // draft, low, medium, high
        // Zero, and anything below -4 (which would index past the four entries), are refused.
        if (v == 0 || v < -4)
            refuse();
        printer().setResolution(v > 0 ? v : draftDpi[-v - 1]);
    }
    // Anything but Color reads as 1.
    int colorMode() const override { return printer().colorMode() == QPrinter::Color ? 2 : 1; }
    void setColorMode(int v) override
    {
        if (v != 1 && v != 2)
            refuse();
        printer().setColorMode(v == 2 ? QPrinter::Color : QPrinter::GrayScale);
    }
    int paperBin() const override
    {
        // A source with no DMBIN row, such as CustomSource, is refused.
        const int code = binCodeOf(printer().paperSource());
        if (code < 0)
            refuse();
        return code;
    }
    void setPaperBin(int v) override
    {
        const int source = qtPaperSourceOf(v);
        if (source < 0)
            refuse();
        printer().setPaperSource(QPrinter::PaperSource(source));
    }
    QStringList installedPrinters() const override { return QPrinterInfo::availablePrinterNames(); }
    void makeCurrent(int index) override
    {
        // The list is read afresh on each call. With no printers installed, every index is
        // refused.
        const QStringList names = installedPrinters();
        if (index < 0 || index >= names.size())
            refuse();
        printer().setPrinterName(names.at(index));
    }
    std::unique_ptr<QPrinter> printerCopy() const override
    {
        // This printer is independent of printer_, so a dialog's changes to it stay off the
        // current printer.
        auto copy = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!printer().printerName().isEmpty())
            copy->setPrinterName(printer().printerName());
        copy->setPageLayout(printer().pageLayout());
        copy->setCopyCount(printer().copyCount());
        copy->setDuplex(printer().duplex());
        copy->setColorMode(printer().colorMode());
        return copy;
    }

private:
    // The current printer's description; with no printer installed there is none to read.
    QPrinterInfo info() const
    {
        // An empty name, or a name the system no longer lists, raises PrinterError.
        const QPrinterInfo i = QPrinterInfo::printerInfo(printer().printerName());
        if (printer().printerName().isEmpty() || i.isNull())
            inherited::raise(inherited::err::PrinterError);
        return i;
    }
    // Made on first use: a printer loads the system's print support and asks it for its queues,
    // which no start needs.
    QPrinter &printer() const
    {
        // Any member, getters included, may create it; mutable allows this from const members.
        if (!printer_)
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer_;
    }
    mutable std::unique_ptr<QPrinter> printer_;
};

} // namespace

PrinterRuntime &applicationPrinter()
{
    // It is initialized once, on the first call, and lives until the program ends.
    static QtPrinterRuntime runtime;
    return runtime;
}

} // namespace common_dialogs
