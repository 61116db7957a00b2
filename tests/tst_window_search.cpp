// Word search: hits coloured, counted and listed; stepping from hit to hit.
#include "main_window/form1.h"
#include "inherited/units.h"
#include "navigation/drive_list.h"
#include "window_fixture.h"
#include "view/rich_text_box.h"
#include "listing/hit_finder.h"
#include "view/word_search.h"

namespace {

// Positions whose character is painted red, in text order.
QList<int> redPositions(const view::RichTextBox &box)
{
    // A position counts as red when colourAt returns 255, with both out-parameters left null.
    // Every character is checked, so the returned list is already in text order.
    QList<int> out;
    for (qint32 pos = 0; pos < box.charCount(); ++pos)
        if (box.colourAt(pos, nullptr, nullptr) == 255)
            out.append(pos);
    return out;
}

} // namespace

// Search tests drive Form1's search box (Text2), search button (Command2), hit list (Combo1),
// message (Label2) and stepper (VScroll1) over text set directly in the view.
class TestSearch : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void search_data();
    void search();
    void stepping_data();
    void stepping();
    void editedWordAfterSearch();
    void enterSearchesAndRelistingResets();
    void hitsReadInBlocksOfLines_data();
    void hitsReadInBlocksOfLines();

private:
    std::unique_ptr<Form1> openWith(const QString &text);
};

// Every test starts in a folder holding "one.txt" and "two.doc". Only a relisting test reads them.
void TestSearch::init()
{
    makeFolder({"one.txt", "two.doc"});
}

void TestSearch::cleanup()
{
    leaveFolder();
}

// The window with `text` in the view in place of the listing.
std::unique_ptr<Form1> TestSearch::openWith(const QString &text)
{
    auto f = open();
    f->RichTextBox1->setText(text);
    return f;
}

void TestSearch::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<int>>("hits");
    QTest::newRow("no hit") << "alpha.txt\r\n"
                            << "zzz" << QList<int>{};
    // Case is ignored: "TXT" is found at 2 in the first line and at 7 + 2 = 9 in the second, since
    // "a.txt\r\n" is 7 characters long.
    QTest::newRow("case ignored") << "a.txt\r\nB.TXT\r\n"
                                  << "TXT" << QList<int>{2, 9};
    QTest::newRow("inside a longer word") << "documento.doc\r\n"
                                          << "doc" << QList<int>{0, 10};
    // After a hit, the search resumes past the whole word. In "aaaa", "aa" is found at 0 and 2,
    // not at 1.
    QTest::newRow("no overlap") << "aaaa\r\n"
                                << "aa" << QList<int>{0, 2};
    QTest::newRow("at position 0 of a numbered listing") << "1 - a\r\n2 - b\r\n"
                                                         << "1" << QList<int>{0};
    QTest::newRow("empty word") << "abc\r\n"
                                << "" << QList<int>{};
    QTest::newRow("blanks are part of the word") << "a b\r\nab\r\n"
                                                 << "a b" << QList<int>{0};
}

// Each hit must colour exactly its own characters red. With the hits {2, 9} and a 3-letter word,
// the red positions are 2, 3, 4, 9, 10 and 11.
void TestSearch::search()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QList<int>, hits);
    auto f = openWith(text);
    // Colour left from an earlier search goes.
    f->Text2->setText(QStringLiteral("a"));
    f->Command2_Click();
    f->Text2->setText(word);
    QTest::mouseClick(f->Command2, Qt::LeftButton);

    QCOMPARE(listing::findHits(f->RichTextBox1->text(), word), hits);
    QList<int> expectedRed;
    for (int p : hits)
        for (int i = 0; i < word.size(); ++i)
            expectedRed << p + i;
    QCOMPARE(redPositions(*f->RichTextBox1), expectedRed);
    // Combo1 holds one item per hit, and each item's text is that hit's position.
    QCOMPARE(f->Combo1->listCount(), hits.size());
    for (int i = 0; i < hits.size(); ++i)
        QCOMPARE(f->Combo1->itemText(i), QString::number(hits[i]));
    const QString base = QStringLiteral("La parola '") + word + QStringLiteral("' è stata trovata ")
        + QString::number(hits.size()) + QStringLiteral(" volte");
    QCOMPARE(f->Label2->Tag, base);
    // Centred over the view at the width it took for the count; the hit number added later
    // widens it without centring it again.
    inherited::AutoLabel probe;
    probe.setFont(f->Label2->font());
    probe.setCaption(base);
    const float left = inherited::leftTwips(f->RichTextBox1)
        + (inherited::widthTwips(f->RichTextBox1) - inherited::widthTwips(&probe)) / 2;
    QVERIFY(qAbs(inherited::leftTwips(f->Label2) - left) <= 15);
    // With no hits, the message carries no hit number, the stepper stays hidden, and the selection
    // is left empty at position 1.
    if (hits.isEmpty()) {
        QCOMPARE(f->Label2->text(), base);
        QVERIFY(!f->VScroll1->isVisible());
        QCOMPARE(f->RichTextBox1->selStart(), 1);
        QCOMPARE(f->RichTextBox1->selLength(), 0);
    } else {
        QCOMPARE(f->Label2->text(), base + QStringLiteral(" => 1"));
        QVERIFY(f->VScroll1->isVisible());
        QCOMPARE(f->Combo1->listIndex(), 0);
        QCOMPARE(f->RichTextBox1->selStart(), hits[0]);
        QCOMPARE(f->RichTextBox1->selLength(), word.size());
    }
}

// Stepping wraps at both ends: down from the last hit goes to the first, and up from the first
// goes to the last.
void TestSearch::stepping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("steps"); // "down", "up", "pagedown", "pageup"; keys "Down", "Up"
    QTest::addColumn<QList<int>>("current"); // hit number after each step, from 1
    QTest::newRow("one hit, up and down") << "x\r\n" << QStringList{"up", "down"} << QList<int>{1, 1};
    QTest::newRow("three hits down wraps") << "x\r\nx\r\nx\r\n"
                                           << QStringList{"down", "down", "down"} << QList<int>{2, 3, 1};
    QTest::newRow("up from the first goes to the last") << "x\r\nx\r\nx\r\n"
                                                        << QStringList{"up", "up"} << QList<int>{3, 2};
    QTest::newRow("the track steps too") << "x\r\nx\r\nx\r\n"
                                         << QStringList{"pagedown", "pageup", "pageup"} << QList<int>{2, 1, 3};
    QTest::newRow("Down and Up keys step as the arrows do")
        << "x\r\nx\r\nx\r\n"
        << QStringList{"Down", "Down", "Up", "Up", "Up"} << QList<int>{2, 3, 2, 1, 3};
}

// The same positions are recomputed here, so every step can be checked against the selection it
// must make.
void TestSearch::stepping()
{
    QFETCH(QString, text);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, current);
    auto f = openWith(text);
    f->Text2->setText(QStringLiteral("x"));
    f->Command2_Click();
    const QList<int> hits = listing::findHits(f->RichTextBox1->text(), QStringLiteral("x"));
    for (int i = 0; i < steps.size(); ++i) {
        const QString &s = steps[i];
        if (s == "Down" || s == "Up") {
            // Reached with the keyboard: Tab from the search button.
            f->Command2->setFocus();
            QTest::keyClick(f->Command2, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->VScroll1));
            QTest::keyClick(f->VScroll1, s == "Down" ? Qt::Key_Down : Qt::Key_Up);
        } else {
            f->VScroll1->triggerAction(s == "down"           ? QAbstractSlider::SliderSingleStepAdd
                                           : s == "up"       ? QAbstractSlider::SliderSingleStepSub
                                           : s == "pagedown" ? QAbstractSlider::SliderPageStepAdd
                                                             : QAbstractSlider::SliderPageStepSub);
        }
        // The bar's value returns to 1 after every step. The current hit is read from Combo1's
        // index, which is 0-based, hence the + 1.
        QCOMPARE(f->VScroll1->value(), 1); // back at rest after each step
        QCOMPARE(f->Combo1->listIndex() + 1, current[i]);
        QCOMPARE(f->RichTextBox1->selStart(), hits[current[i] - 1]);
        QVERIFY(f->Label2->text().endsWith(QStringLiteral(" => ") + QString::number(current[i])));
    }
}

// After a search for "abc", the box is edited to "a". Stepping still uses the hit positions and
// the message of "abc", but the selection takes the length of the text now in Text2.
void TestSearch::editedWordAfterSearch()
{
    auto f = openWith(QStringLiteral("abc abc\r\n"));
    f->Text2->setText(QStringLiteral("abc"));
    f->Command2_Click();
    f->Text2->setText(QStringLiteral("a"));
    f->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(f->RichTextBox1->selStart(), 4);
    QCOMPARE(f->RichTextBox1->selLength(), 1);
    QCOMPARE(f->Label2->text(), QStringLiteral("La parola 'abc' è stata trovata 2 volte => 2"));
    // Setting the current index always makes that hit current, also the same index.
    f->RichTextBox1->setSelStart(0);
    f->Combo1->setListIndex(1);
    QCOMPARE(f->RichTextBox1->selStart(), 4);
    // With two hits, index 2 is out of range, and setListIndex throws DvfError.
    QVERIFY_THROWS_EXCEPTION(inherited::DvfError, f->Combo1->setListIndex(2));
}

// Dravina() lists the folder. "o" is then found once in "one.txt" and twice in "two.doc", which
// makes 3 hits.
void TestSearch::enterSearchesAndRelistingResets()
{
    auto f = openWith(QString());
    f->Dravina();
    f->Text2->setFocus();
    f->Text2->setText(QStringLiteral("o"));
    QTest::keyClick(f->Text2, Qt::Key_Return);
    QCOMPARE(f->Combo1->listCount(), 3); // "one.txt", "two.doc"
    QVERIFY(f->VScroll1->isVisible());
    // The search does not move the focus.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text2));
    // Relisting clears the message, hides the stepper and removes the red. The focus check that
    // follows therefore tests a hidden stepper.
    f->Command1_Click();
    QVERIFY(f->Label2->text().isEmpty());
    QVERIFY(!f->VScroll1->isVisible());
    QVERIFY(redPositions(*f->RichTextBox1).isEmpty());
    // A hidden stepper is no stop on the tab order.
    f->Command2->setFocus();
    QTest::keyClick(f->Command2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Drive1));
}

void TestSearch::hitsReadInBlocksOfLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    auto repeat = [](const QString &line, int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += line;
        return t;
    };
    // Each line "ab x\r\n" holds one "x", and the uppercase word still matches it because case is
    // ignored. With 40000 lines the hits span many blocks.
    QTest::newRow("many blocks") << repeat(QStringLiteral("ab x\r\n"), 40000) << "X";
    QTest::newRow("accents and characters outside the BMP")
        << repeat(QString::fromUtf8("\U0001F600 caff\u00e8 \u00c8 x\r\n"), 20000) + QStringLiteral("x")
        << QString::fromUtf8("\u00e8");
    // The text ends with "aa" and no line end, so a reader that only takes complete lines would
    // miss its hits.
    QTest::newRow("last line without a line end")
        << repeat(QStringLiteral("a\r\n"), 16384) + QStringLiteral("aa") << "a";
    // The word spans a line break and is found at 0 and 6. Lines read one by one could never hold
    // it.
    QTest::newRow("a word with a line break") << QStringLiteral("a\r\nb\r\na\r\nb") << "a\r\nb";
}

void TestSearch::hitsReadInBlocksOfLines()
{
    // The view is read a block of lines at a time: the hits are those of its whole text.
    QFETCH(QString, text);
    QFETCH(QString, word);
    auto f = openWith(text);
    const QList<qint32> whole = listing::findHits(f->RichTextBox1->text(), word);
    // A non-empty result is required, so the comparison cannot pass with both searches finding
    // nothing.
    QVERIFY(!whole.isEmpty());
    QCOMPARE(view::findHits(*f->RichTextBox1, word), whole);
}

DVF_TEST_CLASS(TestSearch);
#include "tst_window_search.moc"
