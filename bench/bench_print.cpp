// Printing a listing as the window does: N names laid out and printed to a PDF through the real
// print command, while a 10 ms timer ticks on the window's thread; beside it GNU enscript printing
// the same text to PostScript (when installed: bench/print-bench.sh installs it). Prints, for each
// N: the layout alone, the whole job (from the command to the file closed), the pages, the PDF's
// size, the window's longest unanswered time (the longest gap between two ticks), the preview's
// opening time, and enscript's time and output size.
// Usage: bench_print [N ...]   (default 100000 1000000)
//        bench_print --page FOLDER PDF   prints FOLDER's listing, as the window shows it, to PDF
#include "quiet_desktop.h"
#include "common_dialogs/printer_runtime.h"
#include "main_window/form1.h"
#include "printing/listing_print.h"
#include "view/rich_text_box.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// A current printer that prints to PDF.
class PdfPrinters : public common_dialogs::PrinterRuntime {
public:
    QString deviceName() const override { return QStringLiteral("PDF"); }
    QString driverName() const override { return deviceName(); }
    QString port() const override { return deviceName(); }
    int orientation() const override { return 1; }
    void setOrientation(int) override {}
    int paperSize() const override { return 9; }
    void setPaperSize(int) override {}
    int paperWidth() const override { return 2100; }
    int duplex() const override { return 1; }
    void setDuplex(int) override {}
    int copies() const override { return 1; }
    void setCopies(int) override {}
    int printQuality() const override { return 1200; }
    void setPrintQuality(int) override {}
    int colorMode() const override { return 2; }
    void setColorMode(int) override {}
    int paperBin() const override { return 7; }
    void setPaperBin(int) override {}
    QStringList installedPrinters() const override { return {deviceName()}; }
    void makeCurrent(int) override {}
    std::unique_ptr<QPrinter> printerCopy() const override
    {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setPageSize(QPageSize(QPageSize::A4));
        return p;
    }
};

// Names of the lengths a folder of documents has: 12 to 40 characters.
QString names(int n)
{
    QString text;
    text.reserve(qsizetype(n) * 30);
    for (int i = 0; i < n; ++i) {
        text += QStringLiteral("documento %1 ").arg(i, 7, 10, QLatin1Char('0'));
        text += QString(i % 29, QChar(u'a' + i % 26));
        text += QStringLiteral(".txt\r\n");
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--page") {
        QuietDesktop desktop;
        PdfPrinters printers;
        const QString pdf = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
        QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
        Form1::Services services;
        services.desktop = &desktop;
        services.printers = &printers;
        services.printDialog = [&](QWidget *, QPrinter &printer, bool) {
            printer.setOutputFileName(pdf);
            return true;
        };
        Form1 window(services);
        window.show();
        while (!window.hasListed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        bool ended = false;
        QObject::connect(&window, &Form1::printEnded, [&] { ended = true; });
        window.Stampa->trigger();
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return desktop.messages == 0 ? 0 : 1;
    }
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QByteArray(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {100000, 1000000};

    QTemporaryDir dir;
    QDir::setCurrent(dir.path()); // the window lists an empty folder; its view gets the names
    QuietDesktop desktop;
    PdfPrinters printers;
    const QString pdf = dir.filePath(QStringLiteral("elenco.pdf"));
    Form1::Services services;
    services.desktop = &desktop;
    services.printers = &printers;
    services.printDialog = [&](QWidget *, QPrinter &printer, bool) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    Form1 window(services);
    window.show();
    const QString enscript = QStandardPaths::findExecutable(QStringLiteral("enscript"));

    std::printf("| lines | layout | print to PDF | pages | PDF size | longest unanswered | preview opens | enscript to "
                "PostScript | PostScript size |\n|---|---|---|---|---|---|---|---|---|\n");
    for (int n : counts) {
        const QString text = names(n);
        window.RichTextBox1->setText(text);

        // The layout alone, as the command makes it.
        QPrinter probe(QPrinter::HighResolution);
        probe.setOutputFormat(QPrinter::PdfFormat);
        probe.setPageSize(QPageSize(QPageSize::A4));
        probe.setPageMargins(QMarginsF(20, 10, 10, 10), QPageLayout::Millimeter);
        QElapsedTimer clock;
        clock.start();
        const printing::ListingPrint layout(window.RichTextBox1->text(), window.RichTextBox1->font(), {}, probe);
        const double layoutMs = clock.nsecsElapsed() / 1e6;

        // The whole job, the window's thread watched by a 10 ms timer.
        bool ended = false;
        auto connection = QObject::connect(&window, &Form1::printEnded, [&] { ended = true; });
        qint64 last = 0, worstGap = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        clock.restart();
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worstGap = std::max(worstGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticker.start(10);
        window.Stampa->trigger();
        worstGap = std::max(worstGap, clock.elapsed() - last);
        last = clock.elapsed();
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double printMs = clock.nsecsElapsed() / 1e6;
        ticker.stop();
        QObject::disconnect(connection);
        const qint64 pdfBytes = QFileInfo(pdf).size();

        // The preview: from the command to the dialog shown with its pages.
        double previewMs = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                previewMs = clock.nsecsElapsed() / 1e6;
                d->reject();
            }
        });
        closer.start(1);
        clock.restart();
        window.Anteprima->trigger();
        closer.stop();

        // enscript, the same text, to PostScript with its own header on each page.
        QString enscriptMs = QStringLiteral("(not installed)"), psSize = QStringLiteral("-");
        if (!enscript.isEmpty()) {
            const QString txt = dir.filePath(QStringLiteral("elenco.txt")),
                          ps = dir.filePath(QStringLiteral("elenco.ps"));
            QFile f(txt);
            f.open(QIODevice::WriteOnly);
            f.write(text.toUtf8());
            f.close();
            QProcess p;
            clock.restart();
            p.start(enscript,
                    {QStringLiteral("-q"), QStringLiteral("-M"), QStringLiteral("A4"), QStringLiteral("-p"), ps, txt});
            p.waitForFinished(-1);
            enscriptMs = QString::number(clock.nsecsElapsed() / 1e6, 'f', 0) + QStringLiteral(" ms");
            psSize = QString::number(QFileInfo(ps).size() / 1e6, 'f', 1) + QStringLiteral(" MB");
        }
        std::printf("| %d | %.0f ms | %.0f ms | %d | %.1f MB | %lld ms | %.0f ms | %s | %s |\n", n, layoutMs, printMs,
                    layout.pageCount(), pdfBytes / 1e6, static_cast<long long>(worstGap), previewMs,
                    qPrintable(enscriptMs), qPrintable(psSize));
        std::fflush(stdout);
    }
    return desktop.messages == 0 ? 0 : 1;
}
