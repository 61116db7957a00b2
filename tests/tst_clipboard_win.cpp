// "Copy as file" read back as Explorer reads it (CF_HDROP and "Preferred DropEffect" taken from the
// system's clipboard with the Win32 calls), and the path "Open the file" hands the shell. This
// program runs on the windows platform (the others run offscreen, whose clipboard never leaves the
// program).
#include "app/desktop.h"
#include "file_actions/module2.h"
#include "fs/paths.h"
#include "test_support.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace {

struct Dropped {
    QStringList files;
    DWORD effect = 0;
    bool opened = false;
    // The block itself, as Explorer reads it: wide paths, each ended by a null, the list by two.
    bool wide = false;
    QString list;
};

Dropped readClipboard()
{
    Dropped d;
    if (!OpenClipboard(nullptr))
        return d;
    d.opened = true;
    if (HANDLE h = GetClipboardData(CF_HDROP)) {
        const auto header = static_cast<const DROPFILES *>(GlobalLock(h));
        const SIZE_T size = GlobalSize(h);
        if (header && size > header->pFiles) {
            d.wide = header->fWide;
            d.list = QString::fromWCharArray(
                reinterpret_cast<const wchar_t *>(reinterpret_cast<const char *>(header) + header->pFiles),
                qsizetype((size - header->pFiles) / sizeof(wchar_t)));
        }
        GlobalUnlock(h);
        auto drop = static_cast<HDROP>(GlobalLock(h));
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            const UINT size = DragQueryFileW(drop, i, nullptr, 0);
            std::wstring name(size + 1, L'\0');
            DragQueryFileW(drop, i, name.data(), size + 1);
            d.files.append(QString::fromWCharArray(name.data(), int(size)));
        }
        GlobalUnlock(h);
    }
    if (HANDLE h = GetClipboardData(RegisterClipboardFormatW(L"Preferred DropEffect"));
        h && GlobalSize(h) >= sizeof(DWORD)) {
        d.effect = *static_cast<const DWORD *>(GlobalLock(h));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return d;
}

} // namespace

class TestWindowsClipboard : public QObject {
    Q_OBJECT
private slots:
    void filesAsExplorerPastesThem_data();
    void filesAsExplorerPastesThem();
};

void TestWindowsClipboard::filesAsExplorerPastesThem_data()
{
    QTest::addColumn<QList<QByteArray>>("paths"); // as the program holds them
    QTest::addColumn<QStringList>("files"); // as Explorer gets them
    QTest::newRow("one file") << QList<QByteArray>{"C:/dati/lettera.txt"} << QStringList{"C:\\dati\\lettera.txt"};
    QTest::newRow("blanks, accents, signs, two drives")
        << QList<QByteArray>{QString::fromUtf8(u8"C:/Documenti/caffè à #1 50%.txt").toUtf8(), "D:/x y/z;w.doc"}
        << QStringList{QString::fromUtf8(u8"C:\\Documenti\\caffè à #1 50%.txt"), "D:\\x y\\z;w.doc"};
    QTest::newRow("on a share") << QList<QByteArray>{"//server/cartella condivisa/a.txt"}
                                << QStringList{"\\\\server\\cartella condivisa\\a.txt"};
    // Names no URL carries to the shell: UTF-8 has no form for a lone surrogate.
    const QString names[] = {QString::fromUtf8("C:/文件/表 1.txt"), QString::fromUtf8("C:/x/\U0001F600 smile.txt"),
                             QString::fromUtf16(u"C:/x/a\xD800"
                                                u"b.txt"),
                             QString::fromUtf16(u"C:/x/\xDC00.txt")};
    int i = 0;
    for (const QString &name : names) {
        QString shown = name;
        shown.replace(u'/', u'\\');
        QTest::addRow("CJK, emoji, lone surrogates: %d", ++i)
            << QList<QByteArray>{fs::pathOf(name)} << QStringList{shown};
    }
}

void TestWindowsClipboard::filesAsExplorerPastesThem()
{
    QFETCH(QList<QByteArray>, paths);
    QFETCH(QStringList, files);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QVERIFY(Module2::CopyFilesToClipboard(paths));
    const Dropped d = readClipboard();
    QVERIFY(d.opened);
    QCOMPARE(d.files, files);
    QVERIFY(d.wide);
    QCOMPARE(d.list, files.join(QChar(0)) + QChar(0) + QChar(0));
    QCOMPARE(d.effect, DWORD(DROPEFFECT_COPY)); // Explorer's paste copies, never moves
    // "Apri il file" hands the shell the same exact path (ShellExecuteExW), not a URL's text.
    for (qsizetype i = 0; i < paths.size(); ++i)
        QCOMPARE(app::shellPath(app::fileUrl(paths[i])), files[i]);
}

DVF_TEST_CLASS(TestWindowsClipboard);
#include "tst_clipboard_win.moc"
