#include "printing/print_spool.h"

#include <QFile>
#include <QLibrary>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <cups/cups.h>
#include <utility>
#include <vector>

namespace printing {

namespace {

// Where Qt's CUPS engine keeps the options the print dialog's properties set (Qt's PPK_CupsOptions).
constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The two calls of libcups a job needs, looked up when the first job is sent: loading libcups and
// the twenty libraries it needs at every start would cost each start some 3 ms and 3 MB.
struct Cups {
    decltype(&::cupsPrintFile) printFile = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
};

const Cups &cups()
{
    static const Cups loaded = [] {
        Cups c;
        QLibrary library(QStringLiteral("cups"), 2);
        if (library.load()) { // never unloaded: Qt's own print support uses it too
            c.printFile = reinterpret_cast<decltype(c.printFile)>(library.resolve("cupsPrintFile"));
            c.lastErrorString = reinterpret_cast<decltype(c.lastErrorString)>(library.resolve("cupsLastErrorString"));
        }
        return c;
    }();
    return loaded;
}

} // namespace

QString submitToQueue(const QPrinter &printer, const QString &file)
{
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = printer.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toUtf8());
    const int copies = printer.copyCount();
    if (copies > 1) {
        options.emplace_back("copies", QByteArray::number(copies));
        if (printer.collateCopies())
            options.emplace_back("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        options.emplace_back(
            "sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        options.emplace_back("landscape", "");
    const QStringList chosen =
        printer.printEngine() ? printer.printEngine()->property(CupsOptionsKey).toStringList() : QStringList{};
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toUtf8(), chosen[i + 1].toUtf8());

    std::vector<cups_option_t> list;
    list.reserve(options.size());
    for (auto &[name, value] : options)
        list.push_back(cups_option_t{name.data(), value.data()});
    // A queue's instance ("queue/instance") names its settings; the job goes to the queue.
    const QByteArray queue = printer.printerName().section(u'/', 0, 0).toUtf8();
    const Cups &c = cups();
    if (!c.printFile || !c.lastErrorString)
        return QStringLiteral("la libreria di stampa CUPS (libcups) non si può caricare");
    const int job = c.printFile(queue.constData(), QFile::encodeName(file).constData(),
                                printer.docName().toUtf8().constData(), int(list.size()), list.data());
    if (job > 0)
        return {};
    const QString why = QString::fromUtf8(c.lastErrorString());
    return why.isEmpty() ? QStringLiteral("la coda di stampa non ha accettato il lavoro") : why;
}

} // namespace printing
