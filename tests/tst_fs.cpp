// Paths in the program's form on either system: joining a name to its folder, the folder above a
// path, and a path made absolute and clean by its text.
#include "fs/names.h"
#include "fs/paths.h"
#include "inherited/errors.h"
#include "test_support.h"

#include <QTest>

// Each pair of slots is a Qt data-driven test: the slot ending in _data adds named rows of
// columns, and the slot of the same name runs once per row, taking each column back by QFETCH.
class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
    void normalFolder_data();
    void normalFolder();
    void roots_data();
    void roots();
    void namesWindowsKeeps_data();
    void namesWindowsKeeps();
    void typedNameRefused_data();
    void typedNameRefused();
};

// Every row gives a folder, a name, their join and the folder's parent, so that one row checks
// both joining and going up.
void TestPaths::paths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("parent"); // of `folder`
    // Joining to "/" must not double the separator, and the root's parent is the root itself.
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
    // The join drops the folder's own trailing separator instead of adding a second one; the
    // parent check in paths() skips this row, since the folder ends in "/" and is no root.
    QTest::newRow("trailing separator") << "/home/anna/"
                                        << "c"
                                        << "/home/anna/c"
                                        << "/home/anna";
    // Blanks at either end of a name are part of it and are kept, not trimmed.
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
    // A share root keeps its trailing separator and, like a drive root, is its own parent.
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
    // The text form and the byte form of joinPath must agree row by row.
    QCOMPARE(fs::joinPath(folder, name), joined);
    QCOMPARE(fs::joinPath(testing::pathBytes(folder), testing::pathBytes(name)), testing::pathBytes(joined));
    // Bytes that are not valid UTF-8 must come through the byte join unchanged, so that form never
    // decodes the name.
    QCOMPARE(fs::joinPath(QByteArray("/caf\xE9"), QByteArray("\xFF.txt")), QByteArray("/caf\xE9/\xFF.txt"));
    // The parent is checked only for a folder without a trailing separator, or for a root. For
    // "/home/anna/" the check is skipped; for "/" it runs, since parent == folder.
    if (!folder.endsWith(u'/') || parent == folder) // a root is its own parent
        QCOMPARE(fs::parentFolder(testing::pathBytes(folder)), testing::pathBytes(parent));
}

void TestPaths::normalFolder_data()
{
    // Rows whose result depends on the current folder write it as ".", because the test makes that
    // folder fresh on each run.
    QTest::addColumn<QString>("given"); // "." stands for the current folder, which the test makes
    QTest::addColumn<QString>("normal"); // "." as above
    // "sub" need not exist: the dots are resolved by the text alone.
    QTest::newRow("relative to the current folder") << "sub/../x"
                                                    << "./x";
#ifdef Q_OS_UNIX
    QTest::newRow("dots resolved by their text") << "/a/./b/../c"
                                                 << "/a/c";
    QTest::newRow("doubled and trailing separators") << "/a//b/"
                                                     << "/a/b";
    // A ".." at the root stays at the root instead of failing.
    QTest::newRow("no way above the root") << "/../.."
                                           << "/";
#else
    // The test's current folder is on C:, as Wine's temporary folder is.
    QTest::newRow("a root without a drive is the current one's") << "/a/./b/../c"
                                                                 << "C:/a/c";
    QTest::newRow("a drive as typed, backslashes and a small letter") << "c:\\x\\..\\y"
                                                                      << "C:/y";
    // A drive without a root is the drive's current folder, as Windows takes it: the test's own
    // on C:, and the root of a drive the process has not been on.
    QTest::newRow("a drive alone is its current folder") << "c:"
                                                         << ".";
    // "c:sub\\x" counts from C:'s current folder, which is the test's own folder.
    QTest::newRow("a name on a drive, below its current folder") << "c:sub\\x"
                                                                 << "./sub/x";
    // The process has never been on D:, so D:'s current folder is its root.
    QTest::newRow("a drive the process has not been on") << "D:dati"
                                                         << "D:/dati";
    QTest::newRow("a trailing dot and blank are kept") << "C:/x/foo./bar "
                                                       << "C:/x/foo./bar ";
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
    // dir is declared before restore, so restore runs first when the scope ends: the old current
    // folder comes back before the temporary folder is removed.
    QTemporaryDir dir;
    const QString oldCurrent = QDir::currentPath();
    testing::ScopeExit restore{[oldCurrent] { QDir::setCurrent(oldCurrent); }};
    QVERIFY(QDir::setCurrent(dir.path()));
    // Read after setCurrent, so "." in a row stands for the temporary folder.
    const fs::Path current = fs::currentFolder();
    // Three forms of expectation: "." is the current folder exactly; "./x" is the current folder
    // with mid(1), here "/x", appended; anything else is compared as written.
    if (normal == QStringLiteral("."))
        QCOMPARE(fs::normalFolder(testing::pathBytes(given)), current);
    else if (normal.startsWith(QStringLiteral("./")))
        QCOMPARE(fs::normalFolder(testing::pathBytes(given)), current + testing::pathBytes(normal.mid(1)));
    else
        QCOMPARE(fs::normalFolder(testing::pathBytes(given)), testing::pathBytes(normal));
}

void TestPaths::roots_data()
{
    QTest::addColumn<QString>("path");
    // A relative path has an empty root, and the check after the root comparison is then skipped.
    QTest::addColumn<QString>("root"); // of `path`; empty for a relative one
    QTest::addColumn<bool>("isRoot");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("within"); // `path` in `folder`
    QTest::newRow("relative") << "a/b"
                              << "" << false << "a" << true;
#ifdef Q_OS_UNIX
    QTest::newRow("the root") << "/"
                              << "/" << true << "/" << true;
    QTest::newRow("a folder") << "/home/anna"
                              << "/" << false << "/home" << true;
    QTest::newRow("the folder itself, with a trailing separator") << "/media/usb/"
                                                                  << "/" << false << "/media/usb" << true;
    // isWithin compares whole names: "/media/usb2" only begins like "/media/usb" and is not inside
    // it.
    QTest::newRow("a name that only begins the same") << "/media/usb2"
                                                      << "/" << false << "/media/usb" << false;
    // On POSIX the comparison is by exact bytes, so a name differing only in case is another
    // folder.
    QTest::newRow("names differ by case") << "/Media/usb/x"
                                          << "/" << false << "/media/usb" << false;
    // On POSIX "\\" is not a separator, so "/a\\b" is one name under the root, not inside "/a".
    QTest::newRow("a backslash is a character") << "/a\\b"
                                                << "/" << false << "/a" << false;
#else
    QTest::newRow("a drive's root") << "C:/"
                                    << "C:/" << true << "C:/" << true;
    QTest::newRow("a drive's root as typed") << "c:\\"
                                             << "C:/" << true << "C:/" << true;
    QTest::newRow("a small drive letter is on its drive") << "c:\\dati\\x"
                                                          << "C:/" << false << "C:/dati" << true;
    QTest::newRow("on another drive") << "D:/dati"
                                      << "D:/" << false << "C:/" << false;
    // A share root is matched whatever the case of its server and share names.
    QTest::newRow("a share's root") << "//server/share"
                                    << "//server/share/" << true << "//SERVER/Share/" << true;
    QTest::newRow("on a share") << "\\\\server\\share\\x"
                                << "//server/share/" << false << "//server/share" << true;
    QTest::newRow("a name that only begins the same") << "C:/dati2"
                                                      << "C:/" << false << "C:/dati" << false;
#endif
}

void TestPaths::roots()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QFETCH(bool, isRoot);
    QFETCH(QString, folder);
    QFETCH(bool, within);
    const fs::Path p = testing::pathBytes(path);
    QCOMPARE(fs::rootOf(p), testing::pathBytes(root));
    QCOMPARE(fs::isRoot(p), isRoot);
    QCOMPARE(fs::isWithin(p, testing::pathBytes(folder)), within);
    // For an absolute path, rootOf must give a root that contains the path.
    if (!root.isEmpty()) // every path is within its own root, and every root is one
        QVERIFY(fs::isWithin(p, fs::rootOf(p)) && fs::isRoot(fs::rootOf(p)));
    // systemRoot must itself be a root, whatever the platform.
    QVERIFY(fs::isRoot(fs::systemRoot()));
}

void TestPaths::namesWindowsKeeps_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");
    QTest::newRow("plain") << "lettera.txt" << true;
    QTest::newRow("blanks and dots inside") << " a. b .txt" << true;
    QTest::newRow("accents, CJK, emoji") << QString::fromUtf8("caffè 文件 \U0001F600.txt") << true;
    QTest::newRow("a device's name inside a longer one") << "console.txt" << true;
    // Only COM1 to COM9 are device names; with a second digit the name is kept.
    QTest::newRow("COM10 is no device") << "COM10" << true;
    QTest::newRow("a trailing blank") << "lettera.txt " << false;
    QTest::newRow("a trailing dot") << "lettera.txt." << false;
    QTest::newRow("only dots") << ".." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("NUL with an extension") << "nul.txt" << false;
    QTest::newRow("CON") << "CON" << false;
    // A blank before the extension does not make "aux" into another name: the row is refused.
    QTest::newRow("aux, a blank before the extension") << "aux .log" << false;
    QTest::newRow("com1") << "com1" << false;
    QTest::newRow("LPT9 with two extensions") << "LPT9.tar.gz" << false;
    // The superscript digit after COM is refused just as "com1" is.
    QTest::newRow("COM superscript one") << QString::fromUtf8("COM\u00b9") << false;
    // The loop over the QByteArray's 7 characters adds one row per character, each set between "a"
    // and "b".
    for (const char c : QByteArray("<>:\"|?*"))
        QTest::addRow("the character %c", c) << QStringLiteral("a%1b").arg(QChar(c)) << false;
    QTest::newRow("a tab") << "a\tb" << false;
}

void TestPaths::namesWindowsKeeps()
{
    QFETCH(QString, name);
    QFETCH(bool, kept);
    QCOMPARE(fs::windowsKeepsName(name), kept);
}

void TestPaths::typedNameRefused_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // A row is expected to be refused with error 52 on Windows, and accepted everywhere on POSIX.
    QTest::addColumn<bool>("refusedOnWindows"); // with error 52; on POSIX every row passes
    QTest::newRow("a name Windows keeps") << QByteArray("C:/a/x.txt") << QByteArray("C:/a/y.txt") << false;
    QTest::newRow("a trailing blank typed") << QByteArray("C:/a/x.txt") << QByteArray("C:/a/lettera.txt ") << true;
    QTest::newRow("a trailing dot typed") << QByteArray("C:/a/x.txt") << QByteArray("C:/a/lettera.txt.") << true;
    QTest::newRow("a device name typed") << QByteArray("C:/a/x.txt") << QByteArray("C:/b/nul.txt") << true;
    // Here the target's last name, which Windows would not keep, is the same as the source's; the
    // row expects it to pass because it was not typed as a new name.
    QTest::newRow("the name read from disk, moved to another folder")
        << QByteArray("C:/a/strano. ") << QByteArray("D:/b/strano. ") << false;
}

void TestPaths::typedNameRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, refusedOnWindows);
    // Stays 0 when requireKeepableName throws no DvfError; otherwise it takes the error's number.
    int number = 0;
    try {
        fs::requireKeepableName(from, to);
    } catch (const inherited::DvfError &e) {
        number = e.number();
    }
#ifdef Q_OS_WIN
    // On Windows a refused row must give 52, any other row no error.
    QCOMPARE(number, refusedOnWindows ? 52 : 0);
#else
    // On POSIX every row must pass, so the refusedOnWindows column goes unused.
    Q_UNUSED(refusedOnWindows);
    QCOMPARE(number, 0);
#endif
}

DVF_TEST_CLASS(TestPaths);
#include "tst_fs.moc"
