// Paths in the program's form on either system: joining a name to its folder, the folder above a
// path, and a path made absolute and clean by its text.
#include "fs/paths.h"
#include "test_support.h"

#include <QTest>

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
    void normalFolder_data();
    void normalFolder();
};

void TestPaths::paths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("parent"); // of `folder`
    QTest::newRow("root") << "/"
                          << "a.txt"
                          << "/a.txt"
                          << "/";
    QTest::newRow("just under the root") << "/home"
                                         << "a.txt"
                                         << "/home/a.txt"
                                         << "/";
    QTest::newRow("deeper") << "/home/anna/doc"
                            << "b"
                            << "/home/anna/doc/b"
                            << "/home/anna";
    QTest::newRow("trailing separator") << "/home/anna/"
                                        << "c"
                                        << "/home/anna/c"
                                        << "/home/anna";
    QTest::newRow("name with blanks") << "/tmp"
                                      << " x y "
                                      << "/tmp/ x y "
                                      << "/";
#ifdef Q_OS_WIN
    // A drive's root and a share's are roots as "/" is: nothing is above them.
    QTest::newRow("drive root") << "C:/"
                                << "a.txt"
                                << "C:/a.txt"
                                << "C:/";
    QTest::newRow("just under a drive root") << "C:/x"
                                             << "a.txt"
                                             << "C:/x/a.txt"
                                             << "C:/";
    QTest::newRow("deeper on a drive") << "D:/dati/2024"
                                       << "b"
                                       << "D:/dati/2024/b"
                                       << "D:/dati";
    QTest::newRow("share root") << "//server/share/"
                                << "a.txt"
                                << "//server/share/a.txt"
                                << "//server/share/";
    QTest::newRow("just under a share root") << "//server/share/x"
                                             << "a.txt"
                                             << "//server/share/x/a.txt"
                                             << "//server/share/";
    QTest::newRow("deeper on a share") << "//server/share/x/y"
                                       << "a.txt"
                                       << "//server/share/x/y/a.txt"
                                       << "//server/share/x";
#endif
}

void TestPaths::paths()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QFETCH(QString, parent);
    QCOMPARE(fs::joinPath(folder, name), joined);
    QCOMPARE(fs::joinPath(testing::pathBytes(folder), testing::pathBytes(name)), testing::pathBytes(joined));
    QCOMPARE(fs::joinPath(QByteArray("/caf\xE9"), QByteArray("\xFF.txt")), QByteArray("/caf\xE9/\xFF.txt"));
    if (!folder.endsWith(u'/') || parent == folder) // a root is its own parent
        QCOMPARE(fs::parentFolder(testing::pathBytes(folder)), testing::pathBytes(parent));
}

void TestPaths::normalFolder_data()
{
    QTest::addColumn<QString>("given"); // "." stands for the current folder, which the test makes
    QTest::addColumn<QString>("normal"); // "." as above
    QTest::newRow("relative to the current folder") << "sub/../x"
                                                    << "./x";
#ifdef Q_OS_UNIX
    QTest::newRow("dots resolved by their text") << "/a/./b/../c"
                                                 << "/a/c";
    QTest::newRow("doubled and trailing separators") << "/a//b/"
                                                     << "/a/b";
    QTest::newRow("no way above the root") << "/../.."
                                           << "/";
#else
    // The test's current folder is on C:, as Wine's temporary folder is.
    QTest::newRow("a root without a drive is the current one's") << "/a/./b/../c"
                                                                 << "C:/a/c";
    QTest::newRow("a drive as typed, backslashes and a small letter") << "c:\\x\\..\\y"
                                                                      << "C:/y";
    QTest::newRow("a drive alone is its root") << "c:"
                                               << "C:/";
    QTest::newRow("no way above a drive root") << "D:/a/../../.."
                                               << "D:/";
    QTest::newRow("a share, backslashes") << "\\\\server\\share\\x\\.\\y"
                                          << "//server/share/x/y";
    QTest::newRow("no way above a share root") << "//server/share/x/../.."
                                               << "//server/share/";
#endif
}

void TestPaths::normalFolder()
{
    QFETCH(QString, given);
    QFETCH(QString, normal);
    QTemporaryDir dir;
    const QString oldCurrent = QDir::currentPath();
    testing::ScopeExit restore{[oldCurrent] { QDir::setCurrent(oldCurrent); }};
    QVERIFY(QDir::setCurrent(dir.path()));
    const fs::Path current = fs::currentFolder();
    if (normal.startsWith(QStringLiteral("./")))
        QCOMPARE(fs::normalFolder(testing::pathBytes(given)), current + testing::pathBytes(normal.mid(1)));
    else
        QCOMPARE(fs::normalFolder(testing::pathBytes(given)), testing::pathBytes(normal));
}

DVF_TEST_CLASS(TestPaths);
#include "tst_fs.moc"
