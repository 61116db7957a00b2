// The store's guard against Qt's serialized values: which INI files hold one, as QSettings itself
// would read them.
#include "settings/serialized.h"
#include "test_support.h"

#include <QSettings>
#include <QTemporaryDir>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void serializedValuesAreFound_data();
    void serializedValuesAreFound();
    void serializedFormsOfAText_data();
    void serializedFormsOfAText();
};

void TestSettings::serializedValuesAreFound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("serialized");
    // What QSettings makes of the file: text alone, unless it holds a serialized value; a form that
    // Qt would not decode (no closing bracket) is refused all the same, as no file of ours holds one.
    QTest::addColumn<bool>("onlyTextToQt");
    // The input that made QSettings ask for 48 GB.
    QTest::newRow("fuzzer's bytes") << QByteArray(
        "[Settaggio]\nDrive=@Variant(\0\0\0\x0c\0\0\0\x0b\x62\xe9\x7e\x2a/x)\n", 37)
                                    << true << false;
    QTest::newRow("variant") << QByteArray("[Settaggio]\nDrive=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n") << true
                             << false;
    QTest::newRow("byte array") << QByteArray("[Settaggio]\nNumera i files=@ByteArray(1)\n") << true << false;
    QTest::newRow("date and time") << QByteArray("[Settaggio]\nPath=@DateTime(x)\n") << true << false;
    QTest::newRow("rect, size, point") << QByteArray("a=@Rect(1 2 3 4)\n") << true << false;
    QTest::newRow("no closing bracket") << QByteArray("a=@Size(1 2\n") << true << true;
    QTest::newRow("without a group") << QByteArray("Drive=@Point(1 2)") << true << false;
    QTest::newRow("after blanks") << QByteArray("Drive=  \t@Variant(x)\n") << true << false;
    QTest::newRow("quoted") << QByteArray("Drive=\"@Variant(x)\"\n") << true << false;
    QTest::newRow("quotes before it") << QByteArray("Drive=\"\"@Variant(x)\n") << true << false;
    QTest::newRow("hex escape") << QByteArray("Drive=\\x40Variant(x)\n") << true << false;
    QTest::newRow("octal escape") << QByteArray("Drive=\\100Variant(x)\n") << true << false;
    QTest::newRow("escape of nothing") << QByteArray("Drive=\\z@Variant(x)\n") << true << false;
    QTest::newRow("second item of a list") << QByteArray("Drive=a, @Variant(x)\n") << true << false;
    QTest::newRow("value continued") << QByteArray("Drive=\\\n@Variant(x)\n") << true << false;
    QTest::newRow("quote over a line end") << QByteArray("x=\"a\n,@Variant(x)\"\nDrive=1\n") << false << true;
    QTest::newRow("list after a quote over a line end") << QByteArray("x=\"a\n\",@Variant(x)\n") << true << false;
    QTest::newRow("CR line ends") << QByteArray("[Settaggio]\rDrive=1\rPath=@Variant(x)\r") << true << false;
    QTest::newRow("after a byte order mark") << QByteArray("\xef\xbb\xbfPath=@Variant(x)\n") << true << false;
    QTest::newRow("second group") << QByteArray("[a]\nx=1\n[b]\ny=@ByteArray(z)\n") << true << false;
    // Text that only looks like one, or is not a value at all.
    QTest::newRow("escaped at sign") << QByteArray("Path=@@Variant(x)\n") << false << true;
    QTest::newRow("a text holding a null, as Qt writes it") << QByteArray("Path=@String(a\\0b)\n") << false << true;
    QTest::newRow("at sign inside a path") << QByteArray("Path=/home/u/Foto@Roma(2020)\n") << false << true;
    QTest::newRow("at sign without a bracket") << QByteArray("Path=@home\n") << false << true;
    QTest::newRow("at sign and a bracket") << QByteArray("Path=@(x)\n") << false << true;
    QTest::newRow("in a key") << QByteArray("@Variant(x)=1\n") << false << true;
    QTest::newRow("in a comment") << QByteArray("; Drive=@Variant(x)\nDrive=1\n") << false << true;
    QTest::newRow("after a comment sign") << QByteArray("Drive=1;@Variant(x)\n") << false << true;
    QTest::newRow("after a second equals sign") << QByteArray("Drive=a=@Variant(x)\n") << false << true;
    QTest::newRow("in a group's name") << QByteArray("[@Variant(x)]\nDrive=1\n") << false << true;
    QTest::newRow("a line without a value") << QByteArray("@Variant(x)\n") << false << true;
    QTest::newRow("the program's own file")
        << QByteArray("[Settaggio]\nNascondi%20le%20estensioni=0\nNumera%20i%20files=1\nGruppi%20di%2010=0\n"
                      "Estensioni%20Minuscolo%3D%20Maiuscolo=0\nDrive=/\nPath=/home/u/@@x\n")
        << false << true;
}

// The guard agrees with QSettings: a file it passes gives nothing but text to the program, and
// one it refuses holds a value QSettings would not give as text.
void TestSettings::serializedValuesAreFound()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, serialized);
    QFETCH(bool, onlyTextToQt);
    QCOMPARE(settings::holdsSerializedValue(file), serialized);
    if (file.contains('\0'))
        return; // a serialized value of raw bytes: what QSettings would make of it is the fault
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("store.ini"));
    QFile out(name);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    QSettings store(name, QSettings::IniFormat);
    bool onlyText = true;
    for (const QString &key : store.allKeys()) {
        const QVariant v = store.value(key);
        if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QStringList)
            continue;
        if (v.typeId() == QMetaType::QVariantList) {
            for (const QVariant &item : v.toList())
                onlyText = onlyText && item.typeId() == QMetaType::QString;
            continue;
        }
        onlyText = false;
    }
    QCOMPARE(onlyText, onlyTextToQt);
}

void TestSettings::serializedFormsOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("serialized");
    QTest::newRow("variant") << QStringLiteral("@Variant(\\0)") << true;
    QTest::newRow("any name") << QStringLiteral("@Qualcosa(") << true;
    QTest::newRow("escaped") << QStringLiteral("@@Variant(x)") << false;
    QTest::newRow("text") << QStringLiteral("@String(x)") << false;
    QTest::newRow("a longer name") << QStringLiteral("@StringList(x)") << true;
    QTest::newRow("no name") << QStringLiteral("@(x)") << false;
    QTest::newRow("no bracket") << QStringLiteral("@Variant") << false;
    QTest::newRow("a path") << QStringLiteral("C:\\@Variant(x)") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSettings::serializedFormsOfAText()
{
    QFETCH(QString, text);
    QFETCH(bool, serialized);
    QCOMPARE(settings::isSerializedForm(text), serialized);
}

DVF_TEST_CLASS(TestSettings);
#include "tst_settings.moc"
