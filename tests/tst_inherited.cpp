// The inherited design's controls: the sorted extension list.
#include "inherited/controls.h"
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
    QCOMPARE(rowsOf(list),
             (QStringList{" Non filtrare", "._x", ".10", ".9", ".a", ".b", ".exe", QString::fromUtf8(u8".éxe"), ".Pdf",
                          ".pdf", ".TXT", ".TxT", ".txt", ".Z", QString::fromUtf8(u8".\uFFFD")}));
}

DVF_TEST_CLASS(TestControls);
#include "tst_inherited.moc"
