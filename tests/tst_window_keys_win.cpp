// The window on the system's own platform, as Windows drives it: Shift+F10 and the Menu key typed
// for real (Windows reports them as a context menu request, not as the key), and the colours of
// the window's boxes under Windows' own style.
#include "main_window/form1.h"
#include "navigation/drive_list.h"
#include "view/rich_text_box.h"
#include "window_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>

#include <windows.h>

namespace {

// Keys as the keyboard sends them, down in order and up in reverse.
void type(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> input;
    for (const WORD key : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        input.push_back(in);
    }
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = *it;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(in);
    }
    ::SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
}

} // namespace

class TestWindowsKeys : public QObject, public testing::WindowFixture {
    Q_OBJECT
private slots:
    void init() { makeFolder({"a.txt", "b.txt"}); }
    void cleanup() { leaveFolder(); }
    void popUpFromTheKeyboard_data();
    void popUpFromTheKeyboard();
    void driveBoxIsPaleYellow();
};

void TestWindowsKeys::popUpFromTheKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("Shift+F10") << QList<int>{VK_SHIFT, VK_F10};
    QTest::newRow("Menu key") << QList<int>{VK_APPS};
}

void TestWindowsKeys::popUpFromTheKeyboard()
{
    QFETCH(QList<int>, keys);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    auto f = open();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->RichTextBox1->setFocus();
    QTRY_VERIFY(f->RichTextBox1->hasFocus());
    if (keys.size() == 2)
        type({WORD(keys[0]), WORD(keys[1])});
    else
        type({WORD(keys[0])});
    QTRY_VERIFY(f->testo->isVisible());
    // At the caret, once.
    QCOMPARE(f->testo->pos(), f->RichTextBox1->mapToGlobal(f->RichTextBox1->caretPoint()));
    f->testo->hide();
    QTest::qWait(200);
    QVERIFY(!f->testo->isVisible());
}

void TestWindowsKeys::driveBoxIsPaleYellow()
{
    auto f = open();
    // Under the platform's own style, which alone would paint it grey.
    QString mean;
    QVERIFY2(testing::showsPaleYellow(f->Drive1, &mean), qPrintable(mean));
}

DVF_TEST_CLASS(TestWindowsKeys);
#include "tst_window_keys_win.moc"
