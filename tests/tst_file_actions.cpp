// The addresses and bytes the window hands to the desktop.
#include "file_actions/launchers.h"
#include "test_support.h"

#include <QUrl>

class TestLaunchers : public QObject {
    Q_OBJECT
private slots:
    void searchAddress_data();
    void searchAddress();
};

void TestLaunchers::searchAddress_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("query"); // what follows "?q="
    QTest::newRow("the one sent with F1") << QString::fromUtf8("C++ #1 & è 50%") << "C%2B%2B+%231+%26+%C3%A8+50%25";
    QTest::newRow("blank and ampersand") << "a b&c"
                                         << "a+b%26c";
    QTest::newRow("a plus is not a blank") << "a+b"
                                           << "a%2Bb";
    QTest::newRow("nothing selected") << ""
                                      << "";
    QTest::newRow("line breaks and a tab") << "uno\r\ndue\nsei\tsette"
                                           << "uno%0D%0Adue%0Asei%09sette";
    QTest::newRow("reserved and unsafe characters")
        << "?/=:@;,!$'()*[]{}|\\^`\"<>"
        << "%3F%2F%3D%3A%40%3B%2C%21%24%27%28%29%2A%5B%5D%7B%7D%7C%5C%5E%60%22%3C%3E";
    QTest::newRow("unreserved characters stay") << "AZaz09-._~"
                                                << "AZaz09-._~";
    QTest::newRow("outside the BMP") << QString::fromUtf8("\U0001F600") << "%F0%9F%98%80";
    QTest::newRow("an escape already written") << "%26%2B"
                                               << "%2526%252B";
}

void TestLaunchers::searchAddress()
{
    QFETCH(QString, selected);
    QFETCH(QString, query);
    const QString address = file_actions::searchAddress(selected);
    QCOMPARE(address, file_actions::siteAddress() + QStringLiteral("/ricerca/?q=") + query);

    // What the page's server reads back.
    QByteArray raw = query.toLatin1();
    raw.replace('+', ' ');
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(raw)), selected);

    // The window hands the address on through QUrl's tolerant mode: it must come out as built.
    const QUrl url(address, QUrl::TolerantMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.toString(QUrl::FullyEncoded), address);
    QCOMPARE(url.toEncoded(), address.toLatin1());
    QVERIFY(!url.hasFragment()); // a "#" of the text stays in the query
    QCOMPARE(url.path(), QStringLiteral("/ricerca/"));
}

DVF_TEST_CLASS(TestLaunchers);
#include "tst_file_actions.moc"
