// The printed listing apart from the window: lines, pages, cut lines, the texts around each page,
// and the listing printed to a PDF and read back.
#include "printing/listing_print.h"
#include "printing/page_plan.h"
#include "printing/print_run.h"
#include "print_reading.h"
#include "test_support.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

using printing::PrintRun;

// Qt Test runs each private slot below as one test; a slot whose name ends in _data supplies the
// rows for the slot of the same name, and that slot runs once per row. The first group checks the
// pure helpers with no printer. The second group prints to a real PDF file and reads it back.
class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void pagePlan_data();
    void pagePlan();
    void cutLine_data();
    void cutLine();
    void cutKeepingEnd_data();
    void cutKeepingEnd();
    void chosenPages_data();
    void chosenPages();
    void texts();

    void pdfPagesCarryHeaderFooterAndEveryLine();
    void longLineIsCutNotWrapped();
    void longFolderKeepsItsOwnName();
    void namesPrintAsTheViewShowsThem_data();
    void namesPrintAsTheViewShowsThem();
    void copiesTheFileCannotMake_data();
    void copiesTheFileCannotMake();
    void cancelMidwayLeavesNoFile();
    void printerThatCannotStart();

private:
    // A PDF printer on A4 with the program's margins, writing to `file`.
    static std::unique_ptr<QPrinter> pdfPrinter(const QString &file)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageSize(QPageSize(QPageSize::A4));
        // QMarginsF takes left, top, right and bottom in that order, so the left margin is 20 mm
        // and the other three are 10 mm.
        printer->setPageMargins(QMarginsF(20, 10, 10, 10), QPageLayout::Millimeter);
        return printer;
    }
    static printing::PageTexts someTexts()
    {
        printing::PageTexts t;
        t.folder = QStringLiteral("/srv/archivio/fatture 2026");
        t.printedAt = QDateTime(QDate(2026, 12, 13), QTime(20, 41));
        // The count is a number while the shown count is text. The texts test below sets a
        // 30-digit shown value that no int could hold.
        t.present = 10000;
        t.shown = QStringLiteral("10000");
        return t;
    }
    static QString numberedNames(int n)
    {
        QString text;
        for (int i = 1; i <= n; ++i)
            text += QStringLiteral("nome-%1.txt\r\n").arg(i, 6, 10, QLatin1Char('0'));
        return text;
    }
    // Prints every page of `print` and waits for the job's end.
    static PrintRun::Outcome printAll(QPrinter &printer, std::shared_ptr<const printing::ListingPrint> print)
    {
        // Page range 0 to 0 asks for every page. The run has no owner widget, so no progress
        // dialog can be parented to a window.
        PrintRun run(printer, print, printing::chosenPages(print->pageCount(), 0, 0), nullptr);
        QSignalSpy ended(&run, &PrintRun::finished);
        // When start() fails, the function returns at once and does not wait for finished.
        if (!run.start())
            return PrintRun::Outcome::Failed;
        // The timeout is 120000 ms, two minutes. qFatal ends the whole test process instead of
        // failing only this test.
        if (!ended.wait(120000))
            qFatal("the print job never ended");
        // This is the first argument of the first finished emission, read back as the outcome
        // enum.
        return ended.at(0).at(0).value<PrintRun::Outcome>();
    }
};

void TestPrinting::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Empty text gives no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << QStringList{};
    // A terminator after the last line does not add an empty line at the end.
    QTest::newRow("CR LF, last ended") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("last not ended") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("blank lines of the groups of ten kept") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
    QTest::newRow("LF and lone CR end lines too") << "a\nb\rc" << QStringList{"a", "b", "c"};
    // A lone line break still counts as one empty line, unlike the empty text above.
    QTest::newRow("only a line break") << "\r\n" << QStringList{""};
}

void TestPrinting::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const printing::Lines l(text);
    QStringList got;
    for (qsizetype i = 0; i < l.count(); ++i)
        got << l.line(i).toString();
    QCOMPARE(got, lines);
}

void TestPrinting::pagePlan_data()
{
    QTest::addColumn<qsizetype>("lineCount");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastPageLines");
    QTest::newRow("empty text: one empty page") << qsizetype(0) << 60 << 1 << 0;
    QTest::newRow("one line") << qsizetype(1) << 60 << 1 << 1;
    QTest::newRow("exactly full") << qsizetype(120) << 60 << 2 << 60;
    QTest::newRow("one over") << qsizetype(121) << 60 << 3 << 1;
    // 1000000 / 62 gives 16129 full pages holding 999998 lines. The remaining 2 lines go on a last
    // page, so there are 16130 pages, and the last page has 2 lines.
    QTest::newRow("a million lines") << qsizetype(1000000) << 62 << 16130 << 1000000 - 16129 * 62;
}

void TestPrinting::pagePlan()
{
    QFETCH(qsizetype, lineCount);
    QFETCH(int, perPage);
    QFETCH(int, pages);
    QFETCH(int, lastPageLines);
    const printing::PagePlan plan{lineCount, perPage};
    QCOMPARE(plan.pageCount(), pages);
    QCOMPARE(plan.lineCountOn(pages - 1), qsizetype(lastPageLines));
    // Every line on exactly one page, in order.
    qsizetype next = 0;
    for (int p = 0; p < plan.pageCount(); ++p) {
        QCOMPARE(plan.firstLine(p), next);
        next += plan.lineCountOn(p);
    }
    QCOMPARE(next, lineCount);
}

void TestPrinting::cutLine_data()
{
    // Each character is one unit wide, the ellipsis too.
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("printed");
    QTest::newRow("fits") << "abcdef" << 6.0 << "abcdef";
    // Seven units do not fit in 6. Five characters plus the ellipsis make exactly 6.
    QTest::newRow("one too many") << "abcdefg" << 6.0 << QString("abcde…");
    QTest::newRow("far too long") << QString(500, u'x') << 10.0 << QString(9, u'x') + u'…';
    QTest::newRow("room for the ellipsis alone") << "abc" << 1.0 << QString("…");
    // With width 0 the ellipsis is still printed, so the result is wider than the width. The same
    // holds for width 1 with an ellipsis one unit wide.
    QTest::newRow("no room at all") << "abc" << 0.0 << QString("…");
    QTest::newRow("a surrogate pair is not split")
        << QString("ab") + QString::fromUtf8("😀") + "cd" << 4.0 << QString("ab…");
}

void TestPrinting::cutLine()
{
    QFETCH(QString, line);
    QFETCH(double, width);
    QFETCH(QString, printed);
    // The width function counts UTF-16 units, so one unit is one code unit and a surrogate pair
    // measures 2.
    const QString got = printing::cutLine(line, width, [](QStringView s) { return double(s.size()); });
    QCOMPARE(got, printed);
}

void TestPrinting::cutKeepingEnd_data()
{
    // Each character is one unit wide, the ellipsis too; `kept` is found by the rule for the kind.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("printed");
    QTest::newRow("a name keeps its extension")
        << "relazione-annuale-definitiva.docx" << false << 15.0 << QString("relazione….docx");
    QTest::newRow("a name that fits is whole") << "breve.txt" << false << 15.0 << "breve.txt";
    QTest::newRow("no extension: cut at the end")
        << "senza-estensione-alcuna" << false << 10.0 << QString("senza-est…");
    QTest::newRow("a dot far back is no extension")
        << "a.nome-lunghissimo-senza-estensione" << false << 10.0 << QString("a.nome-lu…");
    QTest::newRow("a dot before a blank is no extension")
        << "12 - v1.2 bozza finale" << false << 10.0 << QString("12 - v1.2…");
    QTest::newRow("a folder keeps its own name")
        << "/home/utente/documenti/archivio/Fatture 2026" << true << 24.0 << QString("/home/uten…/Fatture 2026");
    QTest::newRow("a Windows folder too")
        << "C:\\Utenti\\mario\\Documenti\\Progetti" << true << 20.0 << QString("C:\\Utenti\\…\\Progetti");
    QTest::newRow("a folder whose name alone is too long: its start")
        << "/a/" + QString(30, u'n') << true << 10.0 << "/a/" + QString(6, u'n') + u'…';
    QTest::newRow("a surrogate pair at the cut is not split")
        << QString("ab") + QString::fromUtf8("😀") + "cd.txt" << false << 7.0 << QString("ab….txt");
}

void TestPrinting::cutKeepingEnd()
{
    QFETCH(QString, line);
    QFETCH(bool, isFolder);
    QFETCH(double, width);
    QFETCH(QString, printed);
    // The kept length comes from the same rule the program applies to each kind of line: the last
    // folder name for a path, the extension for a file name.
    const qsizetype kept = isFolder ? printing::folderNameLength(line) : printing::extensionLength(line);
    const QString got = printing::cutKeepingEnd(line, kept, width, [](QStringView s) { return double(s.size()); });
    QCOMPARE(got, printed);
    // Under the one-unit measure, the result's length is also its width, so every row must fit.
    QVERIFY(got.size() <= width);
}

void TestPrinting::chosenPages_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all") << 3 << 0 << 0 << false << QList<int>{0, 1, 2};
    // From and to are counted from 1 and include both ends, while the result holds indices counted
    // from 0. Pages 2 to 3 of 5 become {1, 2}.
    QTest::newRow("a range") << 5 << 2 << 3 << false << QList<int>{1, 2};
    // A "to" past the last page is clamped to the last page.
    QTest::newRow("a range past the end") << 3 << 2 << 9 << false << QList<int>{1, 2};
    QTest::newRow("a range after the end: nothing") << 3 << 5 << 6 << false << QList<int>{};
    QTest::newRow("all, last first") << 3 << 0 << 0 << true << QList<int>{2, 1, 0};
    // The same range in reverse: pages 2 to 4 become indices 3, 2, 1.
    QTest::newRow("a range, last first") << 5 << 2 << 4 << true << QList<int>{3, 2, 1};
}

void TestPrinting::chosenPages()
{
    QFETCH(int, pageCount);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, pages);
    const std::vector<int> got = printing::chosenPages(pageCount, from, to, lastFirst);
    QCOMPARE(QList<int>(got.begin(), got.end()), pages);
}

void TestPrinting::texts()
{
    printing::PageTexts t = someTexts();
    // The shown count is text, so even a 30-digit number passes through unchanged.
    t.shown = QStringLiteral("123456789012345678901234567890"); // numbering may start anywhere
    QCOMPARE(printing::countsText(t), QStringLiteral("Presenti:10000 - Visualizzati:123456789012345678901234567890"));
    QCOMPARE(printing::dateText(t.printedAt), QStringLiteral("13/12/2026 20:41"));
    // The page index is counted from 0, so index 0 prints as page 1.
    QCOMPARE(printing::footerText(0, 16130), QStringLiteral("Pagina 1 di 16130"));
    // A printed selection says so, and how many lines it has.
    t.shown = QStringLiteral("39");
    t.selectedLines = 2;
    // The word for lines is plural for 2 and singular for 1, as the next check shows.
    QCOMPARE(printing::countsText(t), QStringLiteral("Presenti:10000 - Visualizzati:39 - Selezione: 2 righe"));
    t.selectedLines = 1;
    QCOMPARE(printing::countsText(t), QStringLiteral("Presenti:10000 - Visualizzati:39 - Selezione: 1 riga"));
}

void TestPrinting::pdfPagesCarryHeaderFooterAndEveryLine()
{
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("elenco.pdf"));
    auto printer = pdfPrinter(file);
    auto print = std::make_shared<printing::ListingPrint>(
        numberedNames(10000), QFont(QStringLiteral("Liberation Serif"), 12), someTexts(), *printer);
    QCOMPARE(printAll(*printer, print), PrintRun::Outcome::Printed);

    const QStringList pages = testing::pdfPages(file);
    // The PDF must hold exactly the page count the plan computed.
    QCOMPARE(pages.size(), print->pageCount());
    // The bounds only catch a page height far off from what A4 and this font size allow. The
    // failure message is the page count.
    QVERIFY2(pages.size() > 100 && pages.size() < 400, qPrintable(QString::number(pages.size())));
    QStringList names;
    for (int p = 0; p < pages.size(); ++p) {
        QStringList lines = testing::pageLines(pages[p]);
        QVERIFY(lines.size() >= 3);
        // The folder and the date, the counts, then the names, then the page number.
        QVERIFY2(lines[0].startsWith(QStringLiteral("/srv/archivio/fatture 2026")), qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith(QStringLiteral("13/12/2026 20:41")), qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("Presenti:10000 - Visualizzati:10000"));
        QCOMPARE(lines.last(), QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(pages.size()));
        // This takes the lines between the two header lines and the footer. Their total must then
        // be exactly the 10000 names.
        names += lines.mid(2, lines.size() - 3);
    }
    // Every name once, in order, one to a line: none lost or doubled at a page's turn.
    QCOMPARE(names.size(), 10000);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(names[i], QStringLiteral("nome-%1.txt").arg(i + 1, 6, 10, QLatin1Char('0')));
}

void TestPrinting::longLineIsCutNotWrapped()
{
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lungo.pdf"));
    auto printer = pdfPrinter(file);
    // The name is over 400 characters, far wider than the page, and its end "fine.txt" must not
    // reach the paper.
    const QString longName = QStringLiteral("inizio") + QString(400, u'x') + QStringLiteral("fine.txt");
    auto print = std::make_shared<printing::ListingPrint>(
        QStringLiteral("prima.txt\r\n") + longName + QStringLiteral("\r\nultima.txt\r\n"),
        QFont(QStringLiteral("Liberation Serif"), 12), someTexts(), *printer);
    QCOMPARE(printAll(*printer, print), PrintRun::Outcome::Printed);
    const QStringList pages = testing::pdfPages(file);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = testing::pageLines(pages[0]);
    // prima, the long one cut, ultima: still three lines between the header and the footer.
    QCOMPARE(lines.size(), 2 + 3 + 1);
    QCOMPARE(lines[2], QStringLiteral("prima.txt"));
    // Cut before its extension, which stays.
    QVERIFY2(lines[3].startsWith(QStringLiteral("inizioxxx")) && lines[3].endsWith(QStringLiteral("\u2026.txt")),
             qPrintable(lines[3]));
    // The whole page text is searched, not just one line. This shows the tail was dropped rather
    // than printed on a following line.
    QVERIFY(!pages[0].contains(QStringLiteral("fine.txt")));
    QCOMPARE(lines[4], QStringLiteral("ultima.txt"));
}

void TestPrinting::namesPrintAsTheViewShowsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("font"); // a family the machine must have for the row, or empty
    QTest::newRow("Arabic, left to right as the view shows it") << QString::fromUtf8("ملف عربي.txt") << "";
    QTest::newRow("Chinese, in a font that has it") << QString::fromUtf8("文件名.txt") << "WenQuanYi Micro Hei";
    QTest::newRow("accents") << QString::fromUtf8("perché è così.doc") << "";
}

void TestPrinting::namesPrintAsTheViewShowsThem()
{
    QFETCH(QString, name);
    QFETCH(QString, font);
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    // An empty font means the row needs no special family. The Chinese row is skipped when its
    // family is missing, instead of failing.
    if (!font.isEmpty() && !QFontDatabase::families().contains(font))
        QSKIP(qPrintable(font + QStringLiteral(" is not installed (fonts-wqy-microhei)")));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nomi.pdf"));
    auto printer = pdfPrinter(file);
    auto print = std::make_shared<printing::ListingPrint>(
        QStringLiteral("prima.txt\r\n") + name + QStringLiteral("\r\n"),
        QFont(QStringLiteral("Liberation Sans Narrow"), 10), someTexts(), *printer);
    QCOMPARE(printAll(*printer, print), PrintRun::Outcome::Printed);
    // value(0) gives an empty string if the PDF yields no page, so the size check below fails
    // instead of indexing out of range.
    const QStringList lines = testing::pageLines(testing::pdfPages(file).value(0));
    QVERIFY(lines.size() > 3);
    // pdftotext marks a right-to-left run with embedding controls and gives Arabic letters in
    // their presentation forms: what is compared is the letters and their order.
    QString read = lines[3];
    read.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    // Compatibility normalisation (NFKC) folds presentation forms back to the base letters, so the
    // text read back can equal the name as written.
    QCOMPARE(read.normalized(QString::NormalizationForm_KC), name);
}

void TestPrinting::longFolderKeepsItsOwnName()
{
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cartella.pdf"));
    auto printer = pdfPrinter(file);
    printing::PageTexts texts = someTexts();
    // The 170 repeated letters make the path far wider than the header line, which also has to fit
    // the date.
    texts.folder = QStringLiteral("/srv/") + QString(170, u'p') + QStringLiteral("/Fatture 2026");
    auto print = std::make_shared<printing::ListingPrint>(
        QStringLiteral("prima.txt\r\n"), QFont(QStringLiteral("Liberation Serif"), 12), texts, *printer);
    QCOMPARE(printAll(*printer, print), PrintRun::Outcome::Printed);
    const QStringList lines = testing::pageLines(testing::pdfPages(file).value(0));
    QVERIFY(!lines.isEmpty());
    // The start of the path, an ellipsis in the middle, the folder's own name at the end.
    QVERIFY2(lines[0].startsWith(QStringLiteral("/srv/ppp")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(QStringLiteral("\u2026/Fatture 2026")), qPrintable(lines[0]));
}

void TestPrinting::copiesTheFileCannotMake_data()
{
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QStringList>("footers");
    QTest::newRow("collated") << true << QStringList{"1", "2", "3", "1", "2", "3"};
    QTest::newRow("page by page") << false << QStringList{"1", "1", "2", "2", "3", "3"};
}

void TestPrinting::copiesTheFileCannotMake()
{
    if (!testing::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed: tools/setup.sh installs it");
    QFETCH(bool, collate);
    QFETCH(QStringList, footers);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copie.pdf"));
    auto printer = pdfPrinter(file);
    // Two copies of three pages make the six footers expected by each row.
    printer->setCopyCount(2);
    printer->setCollateCopies(collate);
    // The test is only meaningful when the printer cannot make copies itself, so the run must
    // print every page more than once.
    if (printer->supportsMultipleCopies())
        QSKIP("this PDF printer makes its copies itself");
    // Three pages.
    auto probe = std::make_shared<printing::ListingPrint>(QString(), QFont(QStringLiteral("Liberation Serif"), 12),
                                                          someTexts(), *printer);
    auto print =
        std::make_shared<printing::ListingPrint>(numberedNames(probe->plan().linesPerPage * 3),
                                                 QFont(QStringLiteral("Liberation Serif"), 12), someTexts(), *printer);
    QCOMPARE(print->pageCount(), 3);
    QCOMPARE(printAll(*printer, print), PrintRun::Outcome::Printed);
    QStringList got;
    for (const QString &page : testing::pdfPages(file))
        got << testing::pageLines(page).last().section(u' ', 1, 1);
    QCOMPARE(got, footers);
}

void TestPrinting::cancelMidwayLeavesNoFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("annullato.pdf"));
    auto printer = pdfPrinter(file);
    auto print = std::make_shared<printing::ListingPrint>(
        numberedNames(300000), QFont(QStringLiteral("Liberation Serif"), 12), someTexts(), *printer);
    // The dialog is found as a child of this owner widget, which is why the run gets an owner here
    // and not in printAll.
    QWidget owner;
    PrintRun run(*printer, print, printing::chosenPages(print->pageCount(), 0, 0), &owner);
    QSignalSpy ended(&run, &PrintRun::finished);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(run.start());
    // The progress dialog comes after half a second; its "Annulla" stops the job midway.
    QProgressDialog *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = owner.findChild<QProgressDialog *>()) && progress->isVisible(), 20000);
    // The dialog must not appear before the run's delay has passed since start.
    QVERIFY(clock.elapsed() >= PrintRun::ShowProgressAfterMs);
    QVERIFY(ended.isEmpty());
    // The job has not ended yet but has already printed pages, so the cancel lands midway.
    QVERIFY(run.pagesDone() > 0);
    // The first push button child of the dialog is taken as its cancel button, and the text check
    // confirms it.
    auto *annulla = progress->findChild<QPushButton *>();
    QVERIFY(annulla);
    QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
    annulla->click();
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).value<PrintRun::Outcome>(), PrintRun::Outcome::Cancelled);
    // Fewer pages than the total were printed before the cancel took effect.
    QVERIFY(run.pagesDone() < print->pageCount());
    QVERIFY2(!QFileInfo::exists(file), "a half-printed file is left behind");
}

void TestPrinting::printerThatCannotStart()
{
    // A file in a folder that does not exist: the job cannot begin, and says so.
    QTemporaryDir dir;
    auto printer = pdfPrinter(dir.filePath(QStringLiteral("nessuna/cartella/elenco.pdf")));
    auto print = std::make_shared<printing::ListingPrint>(numberedNames(10), QFont(), someTexts(), *printer);
    PrintRun run(*printer, print, printing::chosenPages(print->pageCount(), 0, 0), nullptr);
    // start() reports the failure directly and returns false, so no finished signal is waited for.
    QVERIFY(!run.start());
}

DVF_TEST_CLASS(TestPrinting);
#include "tst_printing.moc"
