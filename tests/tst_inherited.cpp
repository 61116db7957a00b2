// The inherited design's controls: the sorted extension list; the table of error causes.
#include "inherited/controls.h"
#include "inherited/errors.h"
#include "test_support.h"

namespace {

QStringList rowsOf(const QListWidget &list)
{
    QStringList rows;
    for (int r = 0; r < list.count(); ++r)
        rows.append(list.item(r)->text());
    return rows;
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void extensionRows_data();
    void extensionRows();
    void causes_data();
    void causes();
    void everyCauseSpeaksItalian();
};

void TestControls::extensionRows_data()
{
    QTest::addColumn<QStringList>("first"); // given at once to an empty list
    QTest::addColumn<QStringList>("then"); // added one row at a time
    const QString noFilter = QStringLiteral(" Non filtrare");
    const QStringList all{".txt", ".TXT", ".pdf", ".Pdf", ".exe", QString::fromUtf8(u8".éxe"),
                          ".Z",   ".a",   ".10",  ".9",   "._x",  QString::fromUtf8(u8".\uFFFD"),
                          ".TxT", ".b"};
    QTest::newRow("all at once") << (QStringList{noFilter} + all) << QStringList{};
    QTest::newRow("at once, the blank row last") << (all + QStringList{noFilter}) << QStringList{};
    QTest::newRow("one at a time") << QStringList{noFilter} << all;
    QTest::newRow("half then half") << (QStringList{noFilter} + all.mid(7)) << all.mid(0, 7);
}

void TestControls::extensionRows()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, then);
    inherited::ReleaseListBox list;
    list.addSortedBatch(first);
    for (const QString &row : then)
        list.addSorted(row);
    QStringList expected{" Non filtrare", "._x",  ".10",  ".9",   ".a",   ".b", ".exe", QString::fromUtf8(u8".éxe"),
                         ".Pdf",          ".pdf", ".TXT", ".TxT", ".txt", ".Z"};
    // U+FFFD, the sign of a name that is not text: last in ICU's order, before every sign in the
    // system's own order on Windows.
#ifdef Q_OS_WIN
    expected.insert(1, QString::fromUtf8(u8".\uFFFD"));
#else
    expected.append(QString::fromUtf8(u8".\uFFFD"));
#endif
    QCOMPARE(rowsOf(list), expected);
}

void TestControls::causes_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    using C = inherited::Cause;
    // The plain meaning of a number keeps its text exactly: the rename dialog shows it.
    QTest::newRow("file not found") << int(C::FileNotFound) << 53 << "Impossibile trovare il file";
    QTest::newRow("cancelled") << int(C::Cancelled) << 18 << "Interruzione da parte dell'utente";
    // Where one number stands for several causes, the cause follows in brackets.
    QTest::newRow("read-only") << int(C::ReadOnlyFileSystem) << 70
                               << "Autorizzazione negata (file system di sola lettura)";
    QTest::newRow("a pipe") << int(C::IsPipe) << 75
                            << "Errore di accesso al percorso o al file (è una pipe con nome (FIFO), non un file)";
    QTest::newRow("a big configuration") << int(C::StoreTooLarge) << 75
                                         << "Errore di accesso al percorso o al file (il file supera 1 MB)";
    QTest::newRow("the unforeseen") << int(C::Unexpected) << 57 << "Errore di I/O della periferica (errore imprevisto)";
}

void TestControls::causes()
{
    QFETCH(int, cause);
    QFETCH(int, number);
    QFETCH(QString, description);
    const inherited::DvfError e = inherited::errorFor(inherited::Cause(cause));
    QCOMPARE(e.number(), number);
    QCOMPARE(e.description(), description);
    QVERIFY_THROWS_EXCEPTION(inherited::DvfError, inherited::raise(inherited::Cause(cause)));
    QCOMPARE(inherited::systemError(71).description(),
             QStringLiteral("Errore di accesso al percorso o al file (errore di sistema 71)"));
}

void TestControls::everyCauseSpeaksItalian()
{
    // Each row has its number's own text first, never the fallback "Errore N".
    for (int c = 0; c <= int(inherited::Cause::Unexpected); ++c) {
        const inherited::DvfError e = inherited::errorFor(inherited::Cause(c));
        QVERIFY2(e.description().startsWith(inherited::describe(e.number())), qPrintable(e.description()));
        QVERIFY2(inherited::describe(e.number()) != QStringLiteral("Errore %1").arg(e.number()),
                 qPrintable(e.description()));
    }
}

DVF_TEST_CLASS(TestControls);
#include "tst_inherited.moc"
