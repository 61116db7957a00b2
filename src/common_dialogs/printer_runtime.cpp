#include "common_dialogs/printer_runtime.h"
#include "inherited/errors.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

namespace common_dialogs {

namespace {

[[noreturn]] void refuse()
{
    inherited::raise(inherited::err::InvalidPropertyValue);
}

// DMPAPER numbers and Qt's page sizes.
const std::pair<int, QPageSize::PageSizeId> paperTable[] = {
    {1, QPageSize::Letter},  {5, QPageSize::Legal},   {7, QPageSize::Executive}, {8, QPageSize::A3},
    {9, QPageSize::A4},      {11, QPageSize::A5},     {12, QPageSize::B4},       {13, QPageSize::B5},
    {3, QPageSize::Tabloid}, {4, QPageSize::Ledger},  {20, QPageSize::Envelope10}, {27, QPageSize::EnvelopeDL},
    {28, QPageSize::EnvelopeC5}, {34, QPageSize::EnvelopeB5}, {37, QPageSize::EnvelopeMonarch},
    {66, QPageSize::A2},     {70, QPageSize::A6},
};

// DMBIN numbers and Qt's paper sources.
const std::pair<int, QPrinter::PaperSource> binTable[] = {
    {1, QPrinter::OnlyOne},       {2, QPrinter::Lower},        {3, QPrinter::Middle},
    {4, QPrinter::Manual},        {5, QPrinter::Envelope},     {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},          {8, QPrinter::Tractor},      {9, QPrinter::SmallFormat},
    {10, QPrinter::LargeFormat},  {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
};

class QtPrinterRuntime : public PrinterRuntime {
public:
    QtPrinterRuntime() : printer_(QPrinter::HighResolution) {}

    QString deviceName() const override { return info().printerName(); }
    QString driverName() const override { return info().makeAndModel(); }
    QString port() const override { return info().location(); }

    int orientation() const override
    {
        return printer_.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    }
    void setOrientation(int v) override
    {
        if (v != 1 && v != 2)
            refuse();
        printer_.setPageOrientation(v == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    int paperSize() const override
    {
        const int code = paperCodeOf(printer_.pageLayout().pageSize().id());
        if (code < 0)
            refuse();
        return code;
    }
    void setPaperSize(int v) override
    {
        const int id = qtPageSizeIdOf(v);
        if (id < 0 || !printer_.setPageSize(QPageSize(QPageSize::PageSizeId(id))))
            refuse();
    }
    int paperWidth() const override
    {
        return qRound(printer_.pageLayout().pageSize().size(QPageSize::Millimeter).width() * 10);
    }
    int duplex() const override
    {
        switch (printer_.duplex()) {
        case QPrinter::DuplexLongSide: return 2;
        case QPrinter::DuplexShortSide: return 3;
        default: return 1;
        }
    }
    void setDuplex(int v) override
    {
        const QPrinter::DuplexMode mode = v == 1 ? QPrinter::DuplexNone
                                          : v == 2 ? QPrinter::DuplexLongSide
                                          : v == 3 ? QPrinter::DuplexShortSide
                                                   : QPrinter::DuplexAuto;
        if (mode == QPrinter::DuplexAuto)
            refuse();
        const QList<QPrinter::DuplexMode> supported = info().supportedDuplexModes();
        if (mode != QPrinter::DuplexNone && !supported.isEmpty() && !supported.contains(mode))
            refuse();
        printer_.setDuplex(mode);
    }
    int copies() const override { return printer_.copyCount(); }
    void setCopies(int v) override
    {
        if (v < 1)
            refuse();
        printer_.setCopyCount(v);
    }
    int printQuality() const override { return printer_.resolution(); }
    void setPrintQuality(int v) override
    {
        static const int draftDpi[] = {150, 300, 600, 1200};   // draft, low, medium, high
        if (v == 0 || v < -4)
            refuse();
        printer_.setResolution(v > 0 ? v : draftDpi[-v - 1]);
    }
    int colorMode() const override { return printer_.colorMode() == QPrinter::Color ? 2 : 1; }
    void setColorMode(int v) override
    {
        if (v != 1 && v != 2)
            refuse();
        printer_.setColorMode(v == 2 ? QPrinter::Color : QPrinter::GrayScale);
    }
    int paperBin() const override
    {
        const int code = binCodeOf(printer_.paperSource());
        if (code < 0)
            refuse();
        return code;
    }
    void setPaperBin(int v) override
    {
        const int source = qtPaperSourceOf(v);
        if (source < 0)
            refuse();
        printer_.setPaperSource(QPrinter::PaperSource(source));
    }
    QStringList installedPrinters() const override { return QPrinterInfo::availablePrinterNames(); }
    void makeCurrent(int index) override
    {
        const QStringList names = installedPrinters();
        if (index < 0 || index >= names.size())
            refuse();
        printer_.setPrinterName(names.at(index));
    }
    std::unique_ptr<QPrinter> printerCopy() const override
    {
        auto copy = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!printer_.printerName().isEmpty())
            copy->setPrinterName(printer_.printerName());
        copy->setPageLayout(printer_.pageLayout());
        copy->setCopyCount(printer_.copyCount());
        copy->setDuplex(printer_.duplex());
        copy->setColorMode(printer_.colorMode());
        return copy;
    }

private:
    // The current printer's description; with no printer installed there is none to read.
    QPrinterInfo info() const
    {
        const QPrinterInfo i = QPrinterInfo::printerInfo(printer_.printerName());
        if (printer_.printerName().isEmpty() || i.isNull())
            throw inherited::DvfError(482, QStringLiteral("Errore della stampante"));
        return i;
    }
    mutable QPrinter printer_;
};

} // namespace

PrinterRuntime &applicationPrinter()
{
    static QtPrinterRuntime runtime;
    return runtime;
}

namespace {
// Either column of a code table, looked up by the other; -1 where there is no row.
template <typename Table>
int codeOf(const Table &table, int qtValue)
{
    for (const auto &[code, value] : table)
        if (int(value) == qtValue)
            return code;
    return -1;
}
template <typename Table>
int qtValueOf(const Table &table, int code)
{
    for (const auto &[c, value] : table)
        if (c == code)
            return int(value);
    return -1;
}
} // namespace

int paperCodeOf(int qtPageSizeId) { return codeOf(paperTable, qtPageSizeId); }
int qtPageSizeIdOf(int paperCode) { return qtValueOf(paperTable, paperCode); }
int binCodeOf(int qtPaperSource) { return codeOf(binTable, qtPaperSource); }
int qtPaperSourceOf(int binCode) { return qtValueOf(binTable, binCode); }

} // namespace common_dialogs
