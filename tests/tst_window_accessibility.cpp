// The window for a screen reader's user: the search result and each step told as speech without
// moving the focus; the extension filter chosen by keyboard; the list's current row named when
// the list takes the focus; every text box answering every text question.
#include "file_actions/form2.h"
#include "inherited/accessibility_events.h"
#include "main_window/form1.h"
#include "window_fixture.h"
#include "accessibility/line_edit_accessible.h"
#include "view/rich_text_box.h"

#include <QMenu>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>

namespace {

// The notifications said and the items given the focus, in order.
QStringList said;
QList<int> focusedItems;

void record(QAccessibleEvent *ev)
{
    if (ev->type() == QAccessible::ObjectShow) {
        QAccessibleInterface *iface = ev->accessibleInterface();
        if (iface && iface->role() == QAccessible::Notification)
            said.append(iface->text(QAccessible::Name));
    } else if (ev->type() == QAccessible::Focus) {
        focusedItems.append(ev->child());
    }
}

} // namespace

class TestAccessibility : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchResultIsSaid_data();
    void searchResultIsSaid();
    void filterByKeyboard_data();
    void filterByKeyboard();
    void tabIntoTheListNamesItsRow();
    void everyTextBoxHasTheBoundedInterface();
    void nothingNeverShownIsInTheTree();
    void stepperSaysTheCurrentHit_data();
    void stepperSaysTheCurrentHit();
};

void TestAccessibility::init()
{
    makeFolder({"a.txt", "b.txt", "c.doc"});
    said.clear();
    focusedItems.clear();
    inherited::setAccessibilityEventSink(record);
}

void TestAccessibility::cleanup()
{
    inherited::setAccessibilityEventSink(nullptr);
    leaveFolder();
}

void TestAccessibility::searchResultIsSaid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("steps"); // arrow clicks down the hit stepper
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one hit") << "caff.txt\r\n"
                             << "caff" << 0 << QStringList{"La parola 'caff' è stata trovata 1 volte => 1"};
    QTest::newRow("no hit") << "caff.txt\r\n"
                            << "zzz" << 0 << QStringList{"La parola 'zzz' è stata trovata 0 volte"};
    QTest::newRow("each step, wrapping round") << "caffè.txt\r\ncaffè.doc\r\n"
                                               << "caffè" << 2
                                               << QStringList{"La parola 'caffè' è stata trovata 2 volte => 1",
                                                              "La parola 'caffè' è stata trovata 2 volte => 2",
                                                              "La parola 'caffè' è stata trovata 2 volte => 1"};
}

// What the result label shows is said once per search and once per step, and the focus stays in
// the search box.
void TestAccessibility::searchResultIsSaid()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, steps);
    QFETCH(QStringList, expected);
    auto f = open();
    f->RichTextBox1->setText(text);
    f->Text2->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f->Text2);
    f->Text2->setText(word);
    said.clear();
    QTest::keyClick(f->Text2, Qt::Key_Return);
    for (int i = 0; i < steps; ++i) {
        QTRY_COMPARE(said.size(), i + 1); // each said before the next step
        f->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    QTRY_COMPARE(said, expected);
    QCOMPARE(said.last(), f->Label2->text());
    QCOMPARE(QApplication::focusWidget(), f->Text2);
}

void TestAccessibility::filterByKeyboard_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("listing");
    // The rows: " Non filtrare", ".doc", ".txt"; Down moves to ".doc".
    QTest::newRow("Down only moves") << ""
                                     << ""
                                     << "a.txt\nb.txt\nc.doc\n";
    QTest::newRow("Return applies") << "return"
                                    << ".doc"
                                    << "c.doc\n";
    QTest::newRow("Enter applies") << "enter"
                                   << ".doc"
                                   << "c.doc\n";
    QTest::newRow("space applies") << "space"
                                   << ".doc"
                                   << "c.doc\n";
    QTest::newRow("the mouse release still applies") << "mouse"
                                                     << ".doc"
                                                     << "c.doc\n";
}

void TestAccessibility::filterByKeyboard()
{
    QFETCH(QString, how);
    QFETCH(QString, tag);
    QFETCH(QString, listing);
    auto f = open();
    f->List1->setFocus();
    QTest::keyClick(f->List1, Qt::Key_Down);
    QCOMPARE(f->List1->currentItem()->text(), QStringLiteral(".doc"));
    if (how == QLatin1String("return"))
        QTest::keyClick(f->List1, Qt::Key_Return);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(f->List1, Qt::Key_Enter, Qt::KeypadModifier);
    else if (how == QLatin1String("space"))
        QTest::keyClick(f->List1, Qt::Key_Space);
    else if (how == QLatin1String("mouse"))
        QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {},
                          f->List1->visualItemRect(f->List1->currentItem()).center());
    QCOMPARE(f->List1->Tag, tag);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), listing);
    // The list is rebuilt with the row chosen still the current one, so a second choice by
    // keyboard applies the same filter.
    QCOMPARE(f->List1->currentItem()->text(), QStringLiteral(".doc"));
}

// Qt names only the list when it takes the focus; the current row follows as the focused item.
void TestAccessibility::tabIntoTheListNamesItsRow()
{
    auto f = open();
    f->List1->setCurrentRow(2);
    f->RichTextBox1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f->RichTextBox1);
    focusedItems.clear();
    QTest::keyClick(f->RichTextBox1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->List1);
    QTRY_COMPARE(focusedItems, QList<int>{2});
}

// The start number, the search word and the rename dialog's path: all three have the program's
// own interface, which answers at the end of the text (Qt's own never returns there).
void TestAccessibility::everyTextBoxHasTheBoundedInterface()
{
    auto f = open();
    f->Text2->setText(QStringLiteral("caff"));
    Form2 rename(f.get());
    rename.Text1->setText(dir_->filePath(QStringLiteral("a.txt")));
    for (QLineEdit *edit : {f->Text1, f->Text2, static_cast<QLineEdit *>(rename.Text1)}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(dynamic_cast<accessibility::LineEditAccessible *>(iface));
        const QString text = edit->text();
        int s = 0, e = 0;
        const QString word = iface->textInterface()->textAtOffset(int(text.size()), QAccessible::WordBoundary, &s, &e);
        QVERIFY(!word.isEmpty());
        QCOMPARE(e, int(text.size()));
        QCOMPARE(word, text.mid(s));
    }
}

// What a screen reader can reach from the window: nothing that no user ever sees. The only
// hidden objects in the tree are those the window shows at times: the hit stepper before a search
// finds something, the scroll bars of a list or of the view while all of it fits, the drive
// box's list while it is closed, and the "Elenco" menu while it is closed.
void TestAccessibility::nothingNeverShownIsInTheTree()
{
    auto f = open();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QList<const QObject *> shownAtTimes{f->VScroll1, f->Elenco};
    for (QAbstractScrollArea *area : f->findChildren<QAbstractScrollArea *>())
        shownAtTimes << area->verticalScrollBar()->parentWidget() << area->horizontalScrollBar()->parentWidget();
    for (QComboBox *box : f->findChildren<QComboBox *>())
        shownAtTimes << box->view();

    QStringList hidden;
    QSet<QAccessibleInterface *> seen;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(f.get())};
    while (!pending.isEmpty()) {
        QAccessibleInterface *iface = pending.takeLast();
        if (!iface || seen.contains(iface))
            continue;
        seen.insert(iface);
        if (iface->state().invisible) {
            if (!shownAtTimes.contains(iface->object()))
                hidden << QStringLiteral("%1 \"%2\"")
                              .arg(QString::fromLatin1(iface->object()->metaObject()->className()),
                                   iface->text(QAccessible::Name));
            continue; // what is inside a hidden object is hidden with it
        }
        for (int i = 0; i < iface->childCount(); ++i)
            pending << iface->child(i);
    }
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u", ")));
    QVERIFY(seen.size() > 20); // the walk reached the controls, not just the window
}

void TestAccessibility::stepperSaysTheCurrentHit_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<int>>("steps"); // +1 a click on the lower arrow, -1 on the upper one
    QTest::addColumn<int>("hit");
    QTest::addColumn<int>("count");
    QTest::newRow("after the search") << "caff" << QList<int>{} << 1 << 3;
    QTest::newRow("one step down") << "caff" << QList<int>{1} << 2 << 3;
    QTest::newRow("up from the first wraps to the last") << "caff" << QList<int>{-1} << 3 << 3;
    QTest::newRow("down from the last wraps to the first") << "caff" << QList<int>{1, 1, 1} << 1 << 3;
    QTest::newRow("no hit") << "zzz" << QList<int>{} << 0 << 0;
}

// The stepper's value for assistive tools is the hit it moved to, not the bar's own position.
void TestAccessibility::stepperSaysTheCurrentHit()
{
    QFETCH(QString, word);
    QFETCH(QList<int>, steps);
    QFETCH(int, hit);
    QFETCH(int, count);
    auto f = open();
    f->RichTextBox1->setText(QStringLiteral("caff.txt\r\ncaff.doc\r\ncaff.log\r\n"));
    f->Text2->setText(word);
    QTest::keyClick(f->Text2, Qt::Key_Return);
    for (const int step : steps)
        f->VScroll1->triggerAction(step > 0 ? QAbstractSlider::SliderSingleStepAdd
                                            : QAbstractSlider::SliderSingleStepSub);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f->VScroll1);
    QCOMPARE(iface->role(), QAccessible::ScrollBar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Parola trovata precedente o successiva"));
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), hit);
    QCOMPARE(value->maximumValue().toInt(), count);
    QCOMPARE(value->minimumValue().toInt(), count > 0 ? 1 : 0);
    QCOMPARE(iface->text(QAccessible::Value), hit > 0 ? QString::number(hit) : QString());
    if (hit > 0)
        QVERIFY(f->Label2->text().endsWith(QStringLiteral(" => ") + QString::number(hit)));
}

DVF_TEST_CLASS(TestAccessibility);
#include "tst_window_accessibility.moc"
