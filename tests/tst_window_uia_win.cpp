// The window as a Windows screen reader gets it, through UI Automation: the controls' names and
// roles, the caret line of the listing through the Text pattern, the search result spoken as a
// notification after a search and after each step, and no word from the hidden hit list. Qt's
// providers are read inside the program through a stand-in for uiautomationcore.dll
// (uia_standin/), which tools/windows/run-tests.sh puts in the Wine prefix's system32 for this
// program; the window is driven with real keys and clicks.
#include "main_window/form1.h"
#include "view/rich_text_box.h"
#include "accessibility/system_announcement.h"
#include "window_fixture.h"

#include "uia_standin/uia_standin.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

namespace {

struct Standin {
    uia::RootCall root = nullptr;
    uia::EventsCall events = nullptr;
    uia::ClearEventsCall clearEvents = nullptr;

    // The library Qt loads, from system32 as Qt takes it.
    bool load()
    {
        // The search is limited to system32, so this resolves the same copy Qt loads; if that copy
        // is the genuine library, the named exports below are absent and load() returns false.
        HMODULE lib = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!lib)
            return false;
        // GetProcAddress yields a FARPROC, so each result is cast through void * into the call's
        // own pointer type.
        root = reinterpret_cast<uia::RootCall>(reinterpret_cast<void *>(GetProcAddress(lib, uia::rootCallName)));
        events = reinterpret_cast<uia::EventsCall>(reinterpret_cast<void *>(GetProcAddress(lib, uia::eventsCallName)));
        clearEvents = reinterpret_cast<uia::ClearEventsCall>(
            reinterpret_cast<void *>(GetProcAddress(lib, uia::clearEventsCallName)));
        return root && events && clearEvents;
    }
};
// One instance shared by every test slot, loaded once in initTestCase.
Standin standin;

struct Event {
    QString kind;
    int id = 0;
    quintptr window = 0;
    QString name;
    int controlType = 0;
    QString className;
    int liveSetting = 0;
    QString text;
    QString activity;
    int notificationKind = -1;
    int processing = -1;
};

// Two calls to the log: the first, with no buffer, returns the text's length; the buffer gets one
// more character for the NUL, and the second call's returned length trims it off again, e.g. a
// 120-character log gets a 121-character buffer resized back to 120.
QList<Event> recordedEvents()
{
    std::wstring text(size_t(standin.events(nullptr, 0)) + 1, L'\0');
    text.resize(size_t(standin.events(text.data(), int(text.size()))));
    QList<Event> events;
    for (const QString &line : QString::fromStdWString(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        // A line whose field count differs is dropped whole, e.g. a notification text holding a
        // tab splits into an extra field and never reaches the caller.
        if (f.size() != uia::fieldCount)
            continue;
        // toInt and toULongLong give 0 for a field that does not parse.
        events << Event{f[uia::fieldKind],
                        f[uia::fieldId].toInt(),
                        f[uia::fieldWindow].toULongLong(),
                        f[uia::fieldName],
                        f[uia::fieldControlType].toInt(),
                        f[uia::fieldClassName],
                        f[uia::fieldLiveSetting].toInt(),
                        f[uia::fieldText],
                        f[uia::fieldActivity],
                        f[uia::fieldNotificationKind].toInt(),
                        f[uia::fieldProcessing].toInt()};
    }
    return events;
}

// The texts of the notification events only, in the order they were raised.
QStringList notifications()
{
    QStringList said;
    for (const Event &e : recordedEvents())
        if (e.kind == QLatin1String("notification"))
            said << e.text;
    return said;
}

// A one-line summary for failure messages and the event dump; live setting, activity, notification
// kind and processing are left out.
QString describe(const Event &e)
{
    return QStringLiteral("%1 %2 from \"%3\" (type %4, %5, window %6) %7")
        .arg(e.kind)
        .arg(e.id)
        .arg(e.name)
        .arg(e.controlType)
        .arg(e.className)
        .arg(e.window)
        .arg(e.text);
}

// Uses the BSTR's length prefix rather than a NUL scan, so embedded NULs survive; a null BSTR
// gives a null QString.
QString fromBstr(BSTR s)
{
    return s ? QString::fromWCharArray(s, int(SysStringLen(s))) : QString();
}

// One element of the tree, as a screen reader reads it.
struct Node {
    QString name;
    int controlType = 0;
    // 0 for the root, one more per level of children.
    int depth = 0;
    // AddRef'd in Tree::walk and released by ~Tree, so it is valid only while its Tree lives.
    IRawElementProviderSimple *provider = nullptr; // a reference of the tree's
};

// The elements under `root`, depth first, as a client walks them: first child, next sibling.
class Tree {
public:
    // Walks the whole tree at once; the Tree takes its own reference on root and leaves the
    // caller's untouched.
    explicit Tree(IRawElementProviderSimple *root) { walk(root, 0); }
    ~Tree()
    {
        // Each node holds exactly one reference, taken in walk, so each is released once.
        for (Node &n : nodes)
            n.provider->Release();
    }
    // A copy would release the same references a second time, so copying is deleted.
    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;

    // The first match in depth-first order; the pointer goes into nodes and dies with the Tree.
    const Node *find(const QString &name, int controlType) const
    {
        for (const Node &n : nodes)
            if (n.name == name && n.controlType == controlType)
                return &n;
        return nullptr;
    }
    // An indented dump for failure messages, two spaces per level: a button "Cerca" at depth 2
    // prints as four spaces, then 50000 "Cerca".
    QString text() const
    {
        QString t;
        for (const Node &n : nodes)
            t += QString(n.depth * 2, u' ') + QStringLiteral("%1 \"%2\"\n").arg(n.controlType).arg(n.name);
        return t;
    }

    // In visit order, so the first node is always the root passed to the constructor.
    QList<Node> nodes;

private:
    void walk(IRawElementProviderSimple *p, int depth)
    {
        // The node keeps its own reference, because the caller releases its reference as soon as
        // walk returns, and the root's reference is not the caller's to give.
        p->AddRef();
        nodes << Node{QString::fromStdWString(uia::stringProperty(p, uia::propertyName)),
                      int(uia::intProperty(p, uia::propertyControlType)), depth, p};
        IRawElementProviderFragment *fragment = nullptr;
        // Past 3000 nodes or below depth 8 the node is still recorded but not descended into,
        // which bounds a cyclic or runaway tree; an element without the Fragment interface has no
        // children to walk.
        if (nodes.size() > 3000 || depth > 8
            || FAILED(p->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void **>(&fragment))))
            return;
        IRawElementProviderFragment *child = nullptr;
        // child stays null when there is no first child, which ends the loop at once.
        fragment->Navigate(NavigateDirection_FirstChild, &child);
        while (child) {
            IRawElementProviderSimple *simple = nullptr;
            // A child that does not give the Simple interface is skipped, but its siblings are
            // still walked.
            if (SUCCEEDED(
                    child->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void **>(&simple)))) {
                walk(simple, depth + 1);
                simple->Release();
            }
            IRawElementProviderFragment *next = nullptr;
            // The next sibling is asked for before child is released, since the navigation starts
            // from child.
            child->Navigate(NavigateDirection_NextSibling, &next);
            child->Release();
            child = next;
        }
        // Releases the reference QueryInterface added to the fragment.
        fragment->Release();
    }
};

// Keys as the keyboard sends them; text as typed characters.
void press(WORD key)
{
    // Key down and key up in one SendInput call, so they reach the input queue together, by
    // virtual-key code only.
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = key;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

void typeText(const QString &text)
{
    // Each UTF-16 unit goes as a KEYEVENTF_UNICODE packet, so the keyboard layout does not matter;
    // a character outside the BMP is sent as its two surrogates in turn.
    for (const QChar c : text) {
        INPUT in[2]{};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = c.unicode();
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
    }
}

// A left click where the mouse is moved to, in screen pixels.
void clickAt(QPoint global)
{
    INPUT in[3]{};
    for (INPUT &i : in)
        i.type = INPUT_MOUSE;
    // Absolute mouse coordinates run 0 to 65535 across the primary screen: x 640 on a
    // 1280-pixel-wide screen gives 640 * 65535 / 1279 + 0.5, about 32793.
    in[0].mi.dx = LONG(global.x() * 65535.0 / (GetSystemMetrics(SM_CXSCREEN) - 1) + 0.5);
    in[0].mi.dy = LONG(global.y() * 65535.0 / (GetSystemMetrics(SM_CYSCREEN) - 1) + 0.5);
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Down and up carry no move flag, so they press where the first input left the pointer.
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
}

HWND handleOf(QWidget *w)
{
    // winId gives the widget a native window if it had none, so the handle is always real.
    return reinterpret_cast<HWND>(w->winId());
}

} // namespace

// The tests drive the real window; the WindowFixture base makes the fixture folder, opens the form
// on it and leaves it after each row.
class TestUiAutomation : public QObject, public testing::WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs before each data row, so every row's log starts empty.
    void init() { standin.clearEvents(); }
    void cleanup();
    void everyControlNamedWithItsRole_data();
    void everyControlNamedWithItsRole();
    void caretLineThroughTheTextPattern_data();
    void caretLineThroughTheTextPattern();
    void resultIsNotified_data();
    void resultIsNotified();
    void resultLiveWithoutTheNotificationCall();

private:
    // The window on the fixture folder, active, and found by UI Automation as a client finds
    // it: by asking the window handle for its root provider.
    std::unique_ptr<Form1> openForClient(const QStringList &files);
    IRawElementProviderSimple *root_ = nullptr;
};

void TestUiAutomation::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QVERIFY2(standin.load(),
             "uiautomationcore.dll is not the test's stand-in: run this program through "
             "tools/windows/run-tests.sh, which puts it in the Wine prefix's system32");
}

void TestUiAutomation::cleanup()
{
    // Restores the notification call, so a row that removed it cannot change the rows after it.
    accessibility::setNotificationCallMissing(false);
    root_ = nullptr;
    leaveFolder();
}

std::unique_ptr<Form1> TestUiAutomation::openForClient(const QStringList &files)
{
    makeFolder(files);
    auto f = open();
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f.get()))
        return nullptr;
    const HWND hwnd = handleOf(f.get());
    SendMessageW(hwnd, WM_GETOBJECT, 0, LPARAM(long(uia::rootObjectId)));
    root_ = standin.root(hwnd);
    // QAccessible turns active only once a client has asked, so both are checked.
    return root_ && QAccessible::isActive() ? std::move(f) : nullptr;
}

void TestUiAutomation::everyControlNamedWithItsRole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("controlType");
    // The names are the program's own Italian labels, matched exactly.
    QTest::newRow("folder list") << "Cartelle" << int(uia::typeList);
    QTest::newRow("drive box") << "Unità" << int(uia::typeComboBox);
    QTest::newRow("search word") << "Parola da cercare" << int(uia::typeEdit);
    QTest::newRow("first number") << "Primo numero" << int(uia::typeEdit);
    QTest::newRow("search button") << "Cerca" << int(uia::typeButton);
    QTest::newRow("refresh button") << "<= Aggiorna" << int(uia::typeButton);
    QTest::newRow("numbering from") << "Numera da >" << int(uia::typeCheckBox);
    QTest::newRow("hide extensions") << "Nascondi le estensioni" << int(uia::typeCheckBox);
    QTest::newRow("number the files") << "Numera i files" << int(uia::typeCheckBox);
    QTest::newRow("groups of ten") << "Gruppi di 10" << int(uia::typeCheckBox);
    QTest::newRow("extension case") << "Estensioni Minuscolo= Maiuscolo" << int(uia::typeCheckBox);
    QTest::newRow("extension filter") << "Filtro per estensione" << int(uia::typeList);
    QTest::newRow("extension filter's label") << "Estensioni files nell'elenco" << int(uia::typeText);
    QTest::newRow("listing") << "Elenco dei file" << int(uia::typeEdit);
    QTest::newRow("menu: editor") << "Apri testo in WordPad" << int(uia::typeMenuItem);
    QTest::newRow("menu: file manager") << "Apri Directory con Explorer" << int(uia::typeMenuItem);
    QTest::newRow("menu: last options") << "Carica Ultima Configurazione" << int(uia::typeMenuItem);
    QTest::newRow("menu: web site") << "Vai al sito del programma" << int(uia::typeMenuItem);
    QTest::newRow("menu: Elenco") << "Elenco" << int(uia::typeMenuItem);
    // The stepper is hidden until a search has hits, so the test searches before reading the tree.
    QTest::newRow("hit stepper, once shown") << "Parola trovata precedente o successiva" << int(uia::typeScrollBar);
}

void TestUiAutomation::everyControlNamedWithItsRole()
{
    QFETCH(QString, name);
    QFETCH(int, controlType);
    auto f = openForClient({"alfa gamma.txt", "beta.doc", "gamma.log"});
    QVERIFY(f);
    f->Text2->setText(QStringLiteral("gamma"));
    f->Command2->click(); // shows the stepper
    QTRY_VERIFY(f->VScroll1->isVisible());

    const Tree tree(root_);
    // The root must be the window itself, named by its title.
    QCOMPARE(tree.nodes.first().controlType, int(uia::typeWindow));
    QCOMPARE(tree.nodes.first().name, f->windowTitle());
    QVERIFY2(tree.find(name, controlType), qPrintable(tree.text()));
    // The only combo box is the drive box: the hit list is none.
    for (const Node &n : tree.nodes)
        if (n.controlType == uia::typeComboBox)
            QCOMPARE(n.name, QStringLiteral("Unità"));
    // The whole tree is dumped once, on the first row only.
    if (QTest::currentDataTag() == QByteArrayLiteral("folder list"))
        qInfo().noquote() << "The tree as a client reads it:\n" << tree.text();
}

void TestUiAutomation::caretLineThroughTheTextPattern_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onDisk"); // else pasted into the view: Wine makes no such file
    QTest::newRow("plain") << "gamma.log" << true;
    QTest::newRow("accents") << "perché è così.txt" << true;
    QTest::newRow("CJK") << "日本語のファイル.txt" << true;
    QTest::newRow("emoji") << "foto \U0001F4F7 mare.jpg" << true;
    // A lone surrogate cannot be a file name under Wine, so it is added to the view's text with
    // its own CR LF.
    QTest::newRow("lone surrogate") << QStringLiteral("rotto ") + QChar(0xDC00) + QStringLiteral(" nome.txt") << false;
}

// Down from the first line: the Text pattern's caret line is the view's second line, CR LF and all.
void TestUiAutomation::caretLineThroughTheTextPattern()
{
    QFETCH(QString, name);
    QFETCH(bool, onDisk);
    auto f = openForClient(onDisk ? QStringList{"0 primo.txt", name} : QStringList{"0 primo.txt"});
    QVERIFY(f);
    if (!onDisk)
        f->RichTextBox1->setText(f->RichTextBox1->text() + name + QStringLiteral("\r\n"));
    const QStringList lines = f->RichTextBox1->text().split(QStringLiteral("\r\n"));
    // Three parts: "0 primo.txt"'s line, the named file's line, and the empty text after the last
    // CR LF.
    QCOMPARE(lines.size(), 3); // two names, then what follows the last line break
    // The line range's text is expected to end with the line break.
    const QString expected = lines[1] + QStringLiteral("\r\n");
    if (onDisk)
        QVERIFY2(lines[1].endsWith(name), qPrintable(lines[1]));
    f->RichTextBox1->setFocus();
    QTRY_VERIFY(f->RichTextBox1->hasFocus());
    // The caret goes to the start, and the log is cleared after, so only the Down key's events are
    // checked below.
    f->RichTextBox1->setSelStart(0);
    standin.clearEvents();
    press(VK_DOWN);
    // The caret lands past the first line and its CR LF: a first line of 11 characters puts it at
    // 13.
    QTRY_COMPARE(f->RichTextBox1->caret(), qint32(lines[0].size() + 2));

    const Tree tree(root_);
    const Node *view = tree.find(QStringLiteral("Elenco dei file"), uia::typeEdit);
    QVERIFY(view);
    IUnknown *pattern = nullptr;
    QVERIFY(SUCCEEDED(view->provider->GetPatternProvider(uia::patternText, &pattern)) && pattern);
    uia::ITextProvider *text = nullptr;
    QVERIFY(SUCCEEDED(pattern->QueryInterface(__uuidof(uia::ITextProvider), reinterpret_cast<void **>(&text))));
    pattern->Release();
    SAFEARRAY *ranges = nullptr;
    // GetSelection returns a SAFEARRAY of ranges; the first, at index 0, is the empty range at the
    // caret.
    QVERIFY(SUCCEEDED(text->GetSelection(&ranges)) && ranges);
    text->Release();
    LONG first = 0;
    IUnknown *unknown = nullptr;
    QVERIFY(SUCCEEDED(SafeArrayGetElement(ranges, &first, &unknown)) && unknown);
    SafeArrayDestroy(ranges);
    uia::ITextRangeProvider *range = nullptr;
    QVERIFY(SUCCEEDED(unknown->QueryInterface(__uuidof(uia::ITextRangeProvider), reinterpret_cast<void **>(&range))));
    unknown->Release();
    // Expanding the empty caret range to the line unit gives the whole caret line.
    QVERIFY(SUCCEEDED(range->ExpandToEnclosingUnit(uia::textUnitLine)));
    BSTR line = nullptr;
    // A maximum length of -1 asks for the whole range's text.
    QVERIFY(SUCCEEDED(range->GetText(-1, &line)));
    range->Release();
    const QString got = fromBstr(line);
    SysFreeString(line);
    QCOMPARE(got, expected);

    // The caret's move was told.
    bool told = false;
    // The Down key must have raised a text-selection change from the listing.
    for (const Event &e : recordedEvents())
        told = told || (e.id == uia::eventTextSelectionChanged && e.name == QLatin1String("Elenco dei file"));
    QVERIFY(told);
}

void TestUiAutomation::resultIsNotified_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("steps"); // clicks on the stepper's lower arrow
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no hit") << "zzz" << 0 << QStringList{"La parola 'zzz' è stata trovata 0 volte"};
    // Two hits: Return lands on hit 1, the first arrow click on 2, the second wraps round to 1.
    QTest::newRow("two hits, each step, wrapping round")
        << "gamma" << 2
        << QStringList{"La parola 'gamma' è stata trovata 2 volte => 1",
                       "La parola 'gamma' è stata trovata 2 volte => 2",
                       "La parola 'gamma' è stata trovata 2 volte => 1"};
}

// Return in the search box, then clicks on the stepper: each result is one notification on the
// window, "action completed", the most recent one counting; the focus stays in the search box;
// nothing else talks, the hit list above all.
void TestUiAutomation::resultIsNotified()
{
    QFETCH(QString, word);
    QFETCH(int, steps);
    QFETCH(QStringList, expected);
    auto f = openForClient({"alfa gamma.txt", "beta.doc", "gamma.log"});
    QVERIFY(f);
    f->Text2->setFocus();
    QTRY_VERIFY(f->Text2->hasFocus());
    typeText(word);
    QTRY_COMPARE(f->Text2->text(), word);
    standin.clearEvents();
    press(VK_RETURN);
    for (int i = 0; i < steps; ++i) {
        // Each notification must arrive before the next click, so each step's result is checked in
        // its own place in the order.
        QTRY_COMPARE(notifications().size(), i + 1); // each said before the next step
        QVERIFY(f->VScroll1->isVisible());
        // Three pixels above the bottom edge, on the vertical scroll bar's lower arrow.
        clickAt(f->VScroll1->mapToGlobal(QPoint(f->VScroll1->width() / 2, f->VScroll1->height() - 3)));
    }
    QTRY_COMPARE(notifications(), expected);
    // 600 ms of quiet must bring no further notification.
    QTest::qWait(2 * 300); // nothing more comes after the last
    QCOMPARE(notifications(), expected);
    // The last thing said is what the result label shows.
    QCOMPARE(expected.last(), f->Label2->text());
    QCOMPARE(QApplication::focusWidget(), f->Text2);

    const QList<Event> events = recordedEvents();
    QStringList all, noise, stepperValues;
    for (const Event &e : events) {
        // Collects the stepper's range-value changes for the checks after the loop.
        if (e.kind == QLatin1String("property") && e.id == uia::propertyRangeValue
            && e.name == QLatin1String("Parola trovata precedente o successiva"))
            stepperValues << e.text;
        all << describe(e);
        if (e.kind == QLatin1String("notification")) {
            QCOMPARE(e.window, quintptr(handleOf(f.get())));
            QCOMPARE(e.notificationKind, int(uia::notificationActionCompleted));
            QCOMPARE(e.processing, int(uia::processingImportantMostRecent));
            QVERIFY(!e.activity.isEmpty());
        }
        bool number = false;
        e.name.toInt(&number);
        // Noise is any event from a sender whose name is a whole number, from a combo-box class,
        // or a notification not tied to a window.
        if (number || e.className.contains(QLatin1String("Combo"))
            || (e.kind == QLatin1String("notification") && e.window == 0))
            noise << describe(e);
    }
    qInfo().noquote() << "Events raised:\n" << all.join(u'\n');
    QVERIFY2(noise.isEmpty(), qPrintable(noise.join(u'\n')));
    // The stepper's value, where it changed, is the hit it moved to.
    for (const QString &v : stepperValues)
        QVERIFY2(QStringList({"1", "2"}).contains(v), qPrintable(stepperValues.join(u' ')));
    // The stepper ends on the hit named last: "=> 1" means the value "1".
    if (steps > 0)
        QCOMPARE(stepperValues.last(), expected.last().right(1));
}

// A Windows without UiaRaiseNotificationEvent: the result label is a polite live region, which
// says it changed.
void TestUiAutomation::resultLiveWithoutTheNotificationCall()
{
    // Makes the program act as if UiaRaiseNotificationEvent were missing, so it must fall back to
    // the live region.
    accessibility::setNotificationCallMissing(true);
    auto f = openForClient({"alfa gamma.txt", "beta.doc", "gamma.log"});
    QVERIFY(f);
    f->Text2->setFocus();
    QTRY_VERIFY(f->Text2->hasFocus());
    typeText(QStringLiteral("beta"));
    QTRY_COMPARE(f->Text2->text(), QStringLiteral("beta"));
    standin.clearEvents();
    press(VK_RETURN);
    const QString sentence = QStringLiteral("La parola 'beta' è stata trovata 1 volte => 1");
    // Waits for both the log and the label, since either may lag the other.
    QTRY_VERIFY(!recordedEvents().isEmpty() && f->Label2->text() == sentence);
    // The lambda is called inside QTRY_VERIFY, so the log is read afresh on every retry.
    QTRY_VERIFY([] {
        for (const Event &e : recordedEvents())
            if (e.id == uia::eventLiveRegionChanged)
                return true;
        return false;
    }());
    // The label's own window handle; handleOf makes it native if it was not already.
    const quintptr label = quintptr(handleOf(f->Label2));
    int live = 0;
    for (const Event &e : recordedEvents()) {
        QVERIFY2(e.kind != QLatin1String("notification"), qPrintable(describe(e)));
        if (e.id != uia::eventLiveRegionChanged)
            continue;
        ++live;
        QCOMPARE(e.window, label);
        QCOMPARE(e.name, sentence);
        QCOMPARE(e.controlType, int(uia::typeText));
        QCOMPARE(e.liveSetting, int(uia::livePolite));
    }
    // Exactly one live-region change for one search.
    QCOMPARE(live, 1);
    // A client that asks the label's window handle gets the same element.
    SendMessageW(handleOf(f->Label2), WM_GETOBJECT, 0, LPARAM(long(uia::rootObjectId)));
    // Asks the label's own handle, as a client would, and expects the label's element back, not
    // the main window.
    IRawElementProviderSimple *element = standin.root(handleOf(f->Label2));
    QVERIFY(element);
    QCOMPARE(QString::fromStdWString(uia::stringProperty(element, uia::propertyName)), sentence);
    QCOMPARE(uia::intProperty(element, uia::propertyLiveSetting), long(uia::livePolite));
    QCOMPARE(QApplication::focusWidget(), f->Text2);
}

DVF_TEST_CLASS(TestUiAutomation);
#include "tst_window_uia_win.moc"
