// "Copy as file" read back as Explorer reads it: CF_HDROP and "Preferred DropEffect" taken from
// the system's clipboard with the Win32 calls. This program runs on the windows platform (the
// others run offscreen, whose clipboard never leaves the program).
#include "file_actions/module2.h"
#include "test_support.h"

#include <windows.h>

#include <shellapi.h>

namespace {

struct Dropped {
    QStringList files;
    DWORD effect = 0;
    bool opened = false;
};

Dropped readClipboard()
{
    Dropped d;
    if (!OpenClipboard(nullptr))
        return d;
    d.opened = true;
    if (HANDLE h = GetClipboardData(CF_HDROP)) {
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
    QCOMPARE(d.effect, DWORD(DROPEFFECT_COPY)); // Explorer's paste copies, never moves
}

DVF_TEST_CLASS(TestWindowsClipboard);
#include "tst_clipboard_win.moc"
