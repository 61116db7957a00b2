// The listing view on its own: character positions against Scintilla's byte positions, hit
// colours as the accessibility interface reports them, the keys the view takes over, its events.
#include "test_support.h"
#include "view/positions.h"
#include "accessibility/rich_text_accessible.h"
#include "view/rich_text_box.h"
#include "listing/hit_finder.h"
#include "view/word_search.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// Every line of `text` as QString counts it: start, length without the line break, text.
struct QStringLine {
    // Offset in UTF-16 code units of the line's first character.
    qint32 start;
    // Counted without the CR LF.
    qint32 length;
    QString text;
};

// Only CR LF splits lines, so a lone CR or LF stays in its line's text. The result always has at
// least one line: an empty text gives {0, 0, ""}, and a text ending in CR LF gives a final empty
// line. For example, "a\r\nb" gives {0, 1, "a"} and {3, 1, "b"}.
QList<QStringLine> linesOf(const QString &text)
{
    QList<QStringLine> lines;
    qint32 start = 0;
    for (;;) {
        const qsizetype brk = text.indexOf(QStringLiteral("\r\n"), start);
        const qint32 end = brk < 0 ? qint32(text.size()) : qint32(brk);
        lines.append({start, end - start, text.mid(start, end - start)});
        if (brk < 0)
            return lines;
        // Steps over both code units of the CR LF.
        start = end + 2;
    }
}

// Types text the way an input method commits it (the only way to type a character outside
// the BMP).
void commit(QWidget *w, const QString &text)
{
    // Only a commit string is set, with no preedit. sendEvent delivers it at once, so the text has
    // changed when commit returns.
    QInputMethodEvent ev;
    ev.setCommitString(text);
    QApplication::sendEvent(w, &ev);
}

// Accessibility events as an assistive technology would receive them.
QStringList a11yEvents;

// Formats each text event with its position as the event reports it. Event types other than the
// four below are dropped. Records go into the shared list, which each test clears before use.
void recordA11yEvent(QAccessibleEvent *ev)
{
    switch (ev->type()) {
    case QAccessible::TextInserted: {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(ev);
        a11yEvents << QStringLiteral("inserted %1 %2").arg(e->changePosition()).arg(e->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(ev);
        a11yEvents << QStringLiteral("removed %1 %2").arg(e->changePosition()).arg(e->textRemoved());
        break;
    }
    // Written as position, removed text, '>', inserted text, so a replacement is a single record.
    case QAccessible::TextUpdated: {
        const auto *e = static_cast<QAccessibleTextUpdateEvent *>(ev);
        a11yEvents
            << QStringLiteral("updated %1 %2>%3").arg(e->changePosition()).arg(e->textRemoved(), e->textInserted());
        break;
    }
    case QAccessible::TextCaretMoved:
        a11yEvents << QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent *>(ev)->cursorPosition());
        break;
    default: break;
    }
}

// Returns null when the widget has no accessible interface or that interface has no text part.
// Callers QVERIFY the result.
QAccessibleTextInterface *textInterfaceOf(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->textInterface() : nullptr;
}

} // namespace

// Each test runs on a fresh window holding a line edit, the view and a second line edit, stacked
// in that order.
class TestRichTextBox : public QObject {
    Q_OBJECT
    QWidget *window_ = nullptr;
    // The two line edits give Tab and Shift+Tab a widget to move focus to on each side of the
    // view.
    QLineEdit *before_ = nullptr;
    view::RichTextBox *view_ = nullptr;
    QLineEdit *after_ = nullptr;

private slots:
    // QtTest calls init before each test function and cleanup after it, so no test sees another's
    // text, colours or undo history.
    void init();
    void cleanup();
    void positions_data();
    void positions();
    void runOfPositions_data();
    void runOfPositions();
    void selectionBeyondTheEnd();
    void hitsReadBackAsAttributes();
    void selColorColoursAndClears();
    void typingKeepsTheColourInPlace();
    void tabKeys_data();
    void tabKeys();
    void signalsComeBeforeTheViewActs();
    void rightPressLeavesTheCaret();
    void accessibleTextFollowsTheLines();
    void setTextStartsAFreshUndoHistory();
    void writtenInPieces_data();
    void writtenInPieces();
    void copyAndPasteLineEnds();
    void accessibilityEventsInCharacters();
    void hiddenSelectionWithoutFocus_data();
    void hiddenSelectionWithoutFocus();
};

void TestRichTextBox::init()
{
    window_ = new QWidget;
    auto *layout = new QVBoxLayout(window_);
    before_ = new QLineEdit(window_);
    view_ = new view::RichTextBox(window_);
    after_ = new QLineEdit(window_);
    layout->addWidget(before_);
    layout->addWidget(view_);
    layout->addWidget(after_);
    window_->resize(400, 300);
    window_->show();
    // Showing and waiting for exposure comes first, so that key, mouse and focus events reach a
    // live widget and grabs have pixels.
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_->setFocus();
}

void TestRichTextBox::cleanup()
{
    // Deleting the window deletes its children as well, so before_, view_ and after_ dangle until
    // the next init sets them again.
    delete window_;
    window_ = nullptr;
}

// The rows mix characters of 1, 2, 3 and 4 UTF-8 bytes, so character and byte positions drift
// apart within a line.
void TestRichTextBox::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("alpha.txt\r\nbeta.doc\r\n");
    QTest::newRow("accented letters") << QString::fromUtf8("perché.txt\r\nàèìòù é\r\nzzz\r\n");
    QTest::newRow("outside the BMP") << QString::fromUtf8("a\U0001F600b.txt\r\n\U00010348\U00010348\r\nc\r\n");
    QTest::newRow("mixed widths on one line") << QString::fromUtf8("x€\U0001F600ñ.y\r\n");
    QTest::newRow("last line without a break") << QString::fromUtf8("uno\r\nultimo è qui");
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\na\r\n\r\n");
    QTest::newRow("empty text") << QString();
    // Found by fuzzing: a U+FEFF that begins the text or a line, and noncharacters (which Scintilla's
    // own count takes byte by byte), on several lines.
    QTest::newRow("a leading U+FEFF") << QString::fromUtf8("\uFEFFa.txt\r\n\uFEFFb\r\nc\uFEFF");
    QTest::newRow("noncharacters") << QString::fromUtf8("a\uFFFFbc\r\n\uFDD0x\U0001FFFE\r\n\uFFFEz");
}

void TestRichTextBox::positions()
{
    QFETCH(QString, text);
    view::RichTextBox &v = *view_;
    // The converter is built before setText, so each conversion checked below must reflect the
    // text set afterwards.
    const view::Positions at(&v);
    v.setText(text);
    QCOMPARE(v.text(), text);
    // The count is in UTF-16 code units: a character outside the BMP counts 2.
    QCOMPARE(v.charCount(), text.size());

    const QList<QStringLine> lines = linesOf(text);
    QCOMPARE(v.lineCount(), lines.size());
    for (qint32 l = 0; l < lines.size(); ++l) {
        QCOMPARE(v.lineIndex(l), lines[l].start);
        QCOMPARE(v.lineText(l), lines[l].text);
        // lineLength takes a character position, not a line number. Here it gets the line's first
        // position.
        QCOMPARE(v.lineLength(lines[l].start), lines[l].length);
    }
    // Line numbers out of range give -1 from lineIndex and an empty text from lineText.
    QCOMPARE(v.lineIndex(qint32(lines.size())), -1);
    QCOMPARE(v.lineIndex(-1), -1);
    QCOMPARE(v.lineText(qint32(lines.size())), QString());

    // Every position that is not inside a surrogate pair: line, selection round trips. One
    // inside a pair stands for the character's start.
    for (qint32 pos = 0; pos <= text.size(); ++pos) {
        // A low surrogate maps to the same byte as the high half before it. In "a😀b", positions 1
        // and 2 both give the byte where the emoji starts.
        if (pos > 0 && pos < text.size() && text.at(pos).isLowSurrogate()) {
            QCOMPARE(at.byteFromChar(pos), at.byteFromChar(pos - 1));
            continue;
        }
        qint32 line = 0;
        // The line is the last one starting at or before pos, so a position on a line's CR LF
        // still belongs to that line.
        while (line + 1 < lines.size() && lines[line + 1].start <= pos)
            ++line;
        QCOMPARE(v.lineFromChar(pos), line);
        QCOMPARE(v.lineLength(pos), lines[line].length);
        QCOMPARE(at.charFromByte(at.byteFromChar(pos)), pos);

        v.setSelStart(pos);
        QCOMPARE(v.selStart(), pos);
        QCOMPARE(v.selLength(), 0);
        QCOMPARE(v.selEnd(), pos);
        // Longer selections are cut to 3 units, or to 4 when unit pos+2 starts a pair, so that the
        // end never splits a character. In "a😀b.txt" from 0, unit 2 is a low half, so the length
        // stays 3 and selects "a😀".
        qint32 len = qint32(text.size()) - pos;
        if (len > 3)
            len = text.at(pos + 2).isHighSurrogate() ? 4 : 3; // a whole character
        v.setSelLength(len);
        QCOMPARE(v.selStart(), pos);
        QCOMPARE(v.selLength(), len);
        QCOMPARE(v.selText(), text.mid(pos, len));
    }
}

void TestRichTextBox::runOfPositions_data()
{
    // Uses the same texts as the plain conversion test.
    positions_data();
}

// The run that converts a hit list keeps a line and takes a short cut on lines of one-byte
// characters: it must give what the plain conversion gives, going forward or back.
void TestRichTextBox::runOfPositions()
{
    QFETCH(QString, text);
    view::RichTextBox &v = *view_;
    const view::Positions at(&v);
    v.setText(text);
    // One Run walks upward through every position and a second walks downward. At each step the
    // result must equal the plain conversion.
    view::Positions::Run forward(at);
    for (qint32 pos = 0; pos <= text.size(); ++pos)
        QCOMPARE(forward.byteFromChar(pos), at.byteFromChar(pos));
    view::Positions::Run back(at);
    for (qint32 pos = qint32(text.size()); pos >= 0; --pos)
        QCOMPARE(back.byteFromChar(pos), at.byteFromChar(pos));
}

void TestRichTextBox::selectionBeyondTheEnd()
{
    view::RichTextBox &v = *view_;
    // The text is à0 b1, CR LF 2–3, c4, then the pair 5–6, for a length of 7.
    v.setText(QString::fromUtf8("àb\r\nc\U0001F600"));
    // Out-of-range starts are clamped: 999 to the end, 7, and -5 to 0.
    v.setSelStart(999);
    QCOMPARE(v.selStart(), 7);
    v.setSelStart(-5);
    QCOMPARE(v.selStart(), 0);
    v.setSelStart(5);
    v.setSelLength(999); // stops at the end
    // From 5, only the two units of the pair remain.
    QCOMPARE(v.selLength(), 2);
    v.setSelLength(-3); // nothing selected
    QCOMPARE(v.selLength(), 0);
    QCOMPARE(v.lineFromChar(999), 1);
}

void TestRichTextBox::hitsReadBackAsAttributes()
{
    view::RichTextBox &v = *view_;
    // "zq" at 0, at 4 (after a 2-unit character), and on the last line.
    const QString text = QString::fromUtf8("zq\U0001F600zqé\r\nabc\r\nx zq");
    v.setText(text);
    // The search finds lowercase "zq" when asked for "ZQ", so the match ignores case.
    const QList<qint32> hits = listing::findHits(text, QStringLiteral("ZQ"));
    QCOMPARE(hits, (QList<qint32>{0, 4, 16}));
    // Each hit gets a length of 2 and the colour 255. It reads back as rgb(255,0,0), in the same
    // 0x00BBGGRR layout used in the next test.
    v.colourRanges(hits, 2, 255);

    QAccessibleTextInterface *t = textInterfaceOf(&v);
    QVERIFY(t);
    QCOMPARE(t->characterCount(), text.size());
    const QString red = QStringLiteral("color:rgb(255,0,0);");
    QList<qint32> redAt;
    for (int pos = 0; pos < text.size(); ++pos) {
        int s = -2, e = -2;
        const QString a = t->attributes(pos, &s, &e);
        // attributes returns the run [s,e) of equal attributes that holds pos. Each red run must
        // start at a hit and be exactly 2 long.
        QVERIFY2(s <= pos && pos < e, qPrintable(QStringLiteral("%1 not in [%2,%3)").arg(pos).arg(s).arg(e)));
        if (a == red) {
            redAt.append(pos);
            QVERIFY(hits.contains(s));
            QCOMPARE(e, s + 2);
        } else {
            QCOMPARE(a, QString());
        }
    }
    QCOMPARE(redAt, (QList<qint32>{0, 1, 4, 5, 16, 17}));
    int s = 0, e = 0;
    // The offset just past the last character has no attributes.
    QCOMPARE(t->attributes(text.size(), &s, &e), QString());

    // Colouring is not an edit: nothing to undo, and the text is unchanged.
    QVERIFY(!v.isUndoAvailable());
    QCOMPARE(v.text(), text);

    // After clearing, the whole text is a single run without attributes, [0,18).
    v.clearColours();
    QCOMPARE(t->attributes(0, &s, &e), QString());
    QCOMPARE(s, 0);
    QCOMPARE(e, text.size());
}

void TestRichTextBox::selColorColoursAndClears()
{
    view::RichTextBox &v = *view_;
    v.setText(QStringLiteral("abcdef\r\nghi\r\n"));
    QAccessibleTextInterface *t = textInterfaceOf(&v);
    QVERIFY(t);
    v.setSelStart(1);
    // From 1 with a length of 9, the selection is [1,10), which crosses the CR LF at 6–7.
    v.setSelLength(9); // across the line break
    // 0x00FF8000 splits into red 0x00, green 0x80 = 128 and blue 0xFF = 255.
    v.setSelColor(0x00FF8000); // 0x00BBGGRR: blue 255, green 128
    int s = 0, e = 0;
    QCOMPARE(t->attributes(4, &s, &e), QStringLiteral("color:rgb(0,128,255);"));
    QCOMPARE(s, 1);
    QCOMPARE(e, 10);
    // Black over part of it gives those characters the default colour back.
    v.setSelStart(2);
    v.setSelLength(2);
    v.setSelColor(0);
    // Black takes [2,4) out of the coloured run, leaving [1,2) and [4,10) coloured.
    QCOMPARE(t->attributes(2, &s, &e), QString());
    QCOMPARE(s, 2);
    QCOMPARE(e, 4);
    QCOMPARE(t->attributes(1, &s, &e), QStringLiteral("color:rgb(0,128,255);"));
    QCOMPARE(t->attributes(4, &s, &e), QStringLiteral("color:rgb(0,128,255);"));
    QCOMPARE(s, 4);
}

void TestRichTextBox::typingKeepsTheColourInPlace()
{
    view::RichTextBox &v = *view_;
    // "hit" starts at 9, after "one\r\n" (5) and "two " (4).
    v.setText(QStringLiteral("one\r\ntwo hit\r\nthree\r\n"));
    // One range of length 3 at 9, coloured 255 (red).
    v.colourRanges({9}, 3, 255);
    QAccessibleTextInterface *t = textInterfaceOf(&v);
    QVERIFY(t);
    v.setSelStart(5); // start of "two"
    // The view inserts the event's text, one code unit. The pair committed next adds two more,
    // moving the caret from 5 to 8 and the hit from 9 to 12.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("è"));
    QApplication::sendEvent(&v, &press);
    commit(&v, QString::fromUtf8("\U0001F600"));
    QCOMPARE(v.text(), QString::fromUtf8("one\r\nè\U0001F600two hit\r\nthree\r\n"));
    QCOMPARE(v.selStart(), 8);
    int s = 0, e = 0;
    QCOMPARE(t->attributes(12, &s, &e), QStringLiteral("color:rgb(255,0,0);"));
    QCOMPARE(s, 12);
    QCOMPARE(e, 15);
    // Position 11, just before the moved hit, stays without colour.
    QCOMPARE(t->attributes(11, &s, &e), QString());
    // A line removed above moves the hit back.
    v.setSelStart(0);
    v.setSelLength(5);
    // Deleting "one\r\n", 5 units, moves the hit from 12 to 7.
    QTest::keyClick(&v, Qt::Key_Delete);
    QCOMPARE(t->attributes(7, &s, &e), QStringLiteral("color:rgb(255,0,0);"));
    QCOMPARE(s, 7);
    QCOMPARE(e, 10);
    // Undo brings the line back and the hit with it.
    QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(v.text(), QString::fromUtf8("one\r\nè\U0001F600two hit\r\nthree\r\n"));
    QCOMPARE(t->attributes(12, &s, &e), QStringLiteral("color:rgb(255,0,0);"));
}

void TestRichTextBox::tabKeys_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus"); // "view", "after", "before"
    QTest::newRow("Tab moves on") << int(Qt::NoModifier) << QStringLiteral("ab") << QStringLiteral("after");
    QTest::newRow("Shift+Tab moves back") << int(Qt::ShiftModifier) << QStringLiteral("ab") << QStringLiteral("before");
    // Ctrl+Tab types a tab at the caret, turning "ab" with the caret at 1 into "a\tb", and focus
    // stays in the view.
    QTest::newRow("Ctrl+Tab types a tab")
        << int(Qt::ControlModifier) << QStringLiteral("a\tb") << QStringLiteral("view");
}

void TestRichTextBox::tabKeys()
{
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    view::RichTextBox &v = *view_;
    v.setText(QStringLiteral("ab"));
    v.setSelStart(1);
    // Focus is given only inside the active window, so the window is activated first. QTRY waits,
    // since focus can arrive later.
    QApplication::setActiveWindow(window_);
    v.setFocus();
    QTRY_VERIFY(v.hasFocus());
    QTest::keyClick(&v, Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(v.text(), text);
    // Tab and Shift+Tab leave the text as "ab" and move focus to the next or previous line edit.
    QWidget *expected = focus == u"view" ? static_cast<QWidget *>(&v) : focus == u"after" ? after_ : before_;
    QTRY_COMPARE(QApplication::focusWidget(), expected);
}

void TestRichTextBox::signalsComeBeforeTheViewActs()
{
    view::RichTextBox &v = *view_;
    v.setText(QStringLiteral("abc\r\ndef\r\n"));
    v.setSelStart(1);
    QStringList log;
    // Each record copies the text at the moment the signal fires. The key signals therefore show
    // the text before the key acts, as "abc\r", and only the next key sees "axbc".
    connect(&v, &view::RichTextBox::keyDown, this, [&](int code, Qt::KeyboardModifiers m) {
        if (code >= 16 && code <= 18) // the modifier keys themselves
            return;
        log << QStringLiteral("keyDown %1 %2 text=%3").arg(code).arg(int(m)).arg(v.text().left(4));
    });
    connect(&v, &view::RichTextBox::keyPressed, this,
            [&](int ch) { log << QStringLiteral("keyPressed %1 text=%2").arg(ch).arg(v.text().left(4)); });
    connect(&v, &view::RichTextBox::mouseDown, this, [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        log << QStringLiteral("mouseDown %1 caret=%2").arg(int(b)).arg(v.selStart());
    });
    connect(&v, &view::RichTextBox::dblClicked, this,
            [&] { log << QStringLiteral("dblClicked sel=%1").arg(v.selText()); });

    QTest::keyClick(&v, Qt::Key_X);
    QTest::keyClick(&v, Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    // keyDown carries a key code and keyPressed a character: 120 is ASCII 'x', and Ctrl+C gives 3,
    // its control character. Shift+F1 produces no character, so it has only a keyDown.
    QCOMPARE(log,
             (QStringList{QStringLiteral("keyDown 88 0 text=abc\r"), QStringLiteral("keyPressed 120 text=abc\r"),
                          QStringLiteral("keyDown 112 %1 text=axbc").arg(int(Qt::ShiftModifier)),
                          QStringLiteral("keyDown 67 %1 text=axbc").arg(int(Qt::ControlModifier)),
                          QStringLiteral("keyPressed 3 text=axbc")}));

    // The press is reported before the caret moves; the double click after the word is selected.
    log.clear();
    // Position 7 is the 'e' of "def" in "axbc\r\ndef\r\n". All the text is ASCII, so Scintilla's
    // byte position equals the character position. The y is moved 2 pixels down to land inside the
    // line rather than on its top edge.
    const QPoint onDef(int(v.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 7L)),
                       int(v.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 7L)) + 2);
    QTest::mousePress(v.viewport(), Qt::LeftButton, Qt::NoModifier, onDef);
    QTest::mouseRelease(v.viewport(), Qt::LeftButton, Qt::NoModifier, onDef);
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, onDef);
    // Press, release and double click may log more than two records, so only the first and the
    // last are checked.
    QVERIFY2(log.size() >= 2, qPrintable(log.join(u'|')));
    // The caret is still at 2, where typing x left it, so the press is logged before the view
    // moves the caret.
    QCOMPARE(log.first(), QStringLiteral("mouseDown %1 caret=2").arg(int(Qt::LeftButton)));
    QCOMPARE(log.last(), QStringLiteral("dblClicked sel=def"));
}

void TestRichTextBox::rightPressLeavesTheCaret()
{
    view::RichTextBox &v = *view_;
    v.setText(QStringLiteral("abc\r\ndef\r\nghi\r\n"));
    v.setSelStart(1);
    v.setSelLength(1);
    QSignalSpy spy(&v, &view::RichTextBox::mouseDown);
    // Byte 11 is the 'h' of "ghi".
    const QPoint onGhi(int(v.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 11L)),
                       int(v.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 11L)) + 2);
    QTest::mousePress(v.viewport(), Qt::RightButton, Qt::NoModifier, onGhi);
    QTest::mouseRelease(v.viewport(), Qt::RightButton, Qt::NoModifier, onGhi);
    QCOMPARE(spy.size(), 1);
    // Arguments 0 and 2 of mouseDown are the button and the point in viewport coordinates.
    QCOMPARE(spy.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(spy.at(0).at(2).toPoint(), onGhi);
    QCOMPARE(v.selStart(), 1);
    QCOMPARE(v.selLength(), 1);
    QVERIFY(!QApplication::activePopupWidget()); // the view's own menu stays off
}

void TestRichTextBox::accessibleTextFollowsTheLines()
{
    view::RichTextBox &v = *view_;
    // "prima riga" is 0–9, CR LF 10–11, è12, blank 13, the pair 14–15, blank 16, "due" 17–19, CR
    // LF 20–21, and "ultima" 22–27, for a length of 28.
    const QString text = QString::fromUtf8("prima riga\r\nè \U0001F600 due\r\nultima");
    v.setText(text);
    QAccessibleTextInterface *t = textInterfaceOf(&v);
    QVERIFY(t);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&v);
    QVERIFY(iface->editableTextInterface());
    QCOMPARE(iface->text(QAccessible::Value), text);
    QCOMPARE(t->text(12, 18), text.mid(12, 6));
    int s = 0, e = 0;
    // The line holding offset 13 is [12,22), including its CR LF.
    QCOMPARE(t->textAtOffset(13, QAccessible::LineBoundary, &s, &e), QString::fromUtf8("è \U0001F600 due\r\n"));
    QCOMPARE(s, 12);
    QCOMPARE(t->textBeforeOffset(13, QAccessible::LineBoundary, &s, &e), QStringLiteral("prima riga\r\n"));
    QCOMPARE(t->textAfterOffset(13, QAccessible::LineBoundary, &s, &e), QStringLiteral("ultima"));
    QCOMPARE(s, 22);
    QCOMPARE(t->textAtOffset(14, QAccessible::CharBoundary, &s, &e), QString::fromUtf8("\U0001F600"));
    QCOMPARE(e - s, 2);
    QCOMPARE(t->textAtOffset(2, QAccessible::WordBoundary, &s, &e), QStringLiteral("prima"));
    // At the end there is no character, but there is one before it, and the line is the last one.
    QCOMPARE(t->textAtOffset(int(text.size()), QAccessible::CharBoundary, &s, &e), QString());
    QCOMPARE(t->textBeforeOffset(int(text.size()), QAccessible::CharBoundary, &s, &e), QStringLiteral("a"));
    QCOMPARE(t->textAtOffset(int(text.size()), QAccessible::LineBoundary, &s, &e), QStringLiteral("ultima"));
    // After a final line break the end stands on an empty last line.
    v.setText(text + QStringLiteral("\r\n"));
    // The text is now 30 long. The end, 30, stands on an empty line, and the line before it is
    // "ultima" with its CR LF.
    QCOMPARE(t->textAtOffset(int(text.size()) + 2, QAccessible::LineBoundary, &s, &e), QString());
    QCOMPARE(t->textBeforeOffset(int(text.size()) + 2, QAccessible::LineBoundary, &s, &e),
             QStringLiteral("ultima\r\n"));
    v.setText(text);

    v.setSelStart(14);
    v.setSelLength(2);
    // The cursor is the end of the selection, 14 + 2.
    QCOMPARE(t->cursorPosition(), 16);
    QCOMPARE(t->selectionCount(), 1);
    t->selection(0, &s, &e);
    QCOMPARE(s, 14);
    QCOMPARE(e, 16);
    t->setSelection(0, 0, 5);
    QCOMPARE(v.selText(), QStringLiteral("prima"));
    // Moving the cursor clears the selection, so the count drops to 0.
    t->setCursorPosition(22);
    QCOMPARE(v.selStart(), 22);
    QCOMPARE(t->selectionCount(), 0);

    // Replaces è at [12,13) with "E". The pair after it keeps a valid rectangle at 14.
    iface->editableTextInterface()->replaceText(12, 13, QStringLiteral("E"));
    QCOMPARE(v.lineText(1), QString::fromUtf8("E \U0001F600 due"));
    QVERIFY(t->characterRect(14).isValid());
    // Text an assistive tool inserts gets the listing's line breaks.
    iface->editableTextInterface()->insertText(0, QStringLiteral("nuova\n"));
    // The inserted LF becomes CR LF, and the three lines become four.
    QCOMPARE(v.text().left(7), QStringLiteral("nuova\r\n"));
    QCOMPARE(v.lineCount(), 4);
}

void TestRichTextBox::setTextStartsAFreshUndoHistory()
{
    view::RichTextBox &v = *view_;
    v.setText(QStringLiteral("first\r\n"));
    // The text set on its own leaves no undo step.
    QVERIFY(!v.isUndoAvailable());
    v.setSelStart(5);
    QTest::keyClick(&v, Qt::Key_X);
    QVERIFY(v.isUndoAvailable());
    v.setText(QStringLiteral("second\r\n"));
    QVERIFY(!v.isUndoAvailable());
    // setText puts the caret back at 0, and the Ctrl+Z after it changes nothing.
    QCOMPARE(v.selStart(), 0);
    QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(v.text(), QStringLiteral("second\r\n"));
}

void TestRichTextBox::writtenInPieces_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<qsizetype>("sizeHint");
    // The rows vary the size hint: 0, exactly the 9 units of "uno.txt\r\n", far too small, and far
    // too large. One row uses characters of 2, 3 and 4 UTF-8 bytes.
    QTest::newRow("nothing") << QStringList() << qsizetype(0);
    QTest::newRow("one line") << QStringList{"uno.txt\r\n"} << qsizetype(9);
    QTest::newRow("room too small") << QStringList{"uno\r\n", "due\r\n", "tre\r\n"} << qsizetype(1);
    QTest::newRow("room too big") << QStringList{"uno\r\n", "due\r\n"} << qsizetype(1 << 20);
    QTest::newRow("letters of every width")
        << QStringList{QStringLiteral("caffè\r\n"), QStringLiteral("\u20AC \U0001F600\r\n"), QStringLiteral("z\r\n")}
        << qsizetype(10);
}

void TestRichTextBox::writtenInPieces()
{
    QFETCH(QStringList, pieces);
    QFETCH(qsizetype, sizeHint);
    view::RichTextBox &v = *view_;
    v.setText(QStringLiteral("old text\r\n"));
    v.setSelStart(3);
    // Typing leaves an undo step in the old text, which writing the new text must drop.
    QTest::keyClick(&v, Qt::Key_X); // an edit that must not be undone into the new text
    {
        // The braces end the Writer before the checks, so everything below reads the view after
        // the Writer is gone.
        view::RichTextBox::Writer writer(v, sizeHint);
        for (const QString &piece : std::as_const(pieces))
            writer.append(piece);
    }
    const QString whole = pieces.join(QString());
    QCOMPARE(v.text(), whole);
    QCOMPARE(v.charCount(), whole.size());
    QCOMPARE(v.selStart(), 0);
    QVERIFY(!v.isUndoAvailable());
    // The same as one assignment of the whole text.
    view::RichTextBox other(window_);
    other.setText(whole);
    QCOMPARE(other.text(), v.text());
    QCOMPARE(other.lineCount(), v.lineCount());
}

void TestRichTextBox::copyAndPasteLineEnds()
{
    view::RichTextBox &v = *view_;
    v.setText(QStringLiteral("uno\r\ndue\r\n"));
    v.setSelStart(0);
    v.setSelLength(7);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    // Copying "uno\r\ndu" puts "uno\ndu" on the clipboard, with CR LF turned into LF.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("uno\ndu"));
    QGuiApplication::clipboard()->setText(QStringLiteral("a\nb"));
    v.setSelStart(10);
    QTest::keyClick(&v, Qt::Key_V, Qt::ControlModifier);
    // The pasted LF becomes CR LF, and the caret ends after the 4 inserted units, at 10 + 4 = 14.
    QCOMPARE(v.text(), QStringLiteral("uno\r\ndue\r\na\r\nb"));
    QCOMPARE(v.selStart(), 14);
    QTest::keyClick(&v, Qt::Key_Z, Qt::ControlModifier);
    // One undo removes the whole paste.
    QCOMPARE(v.text(), QStringLiteral("uno\r\ndue\r\n"));
}

void TestRichTextBox::accessibilityEventsInCharacters()
{
    view::RichTextBox &v = *view_;
    // è0, the pair 1–2, CR LF 3–4, a5 b6, CR LF 7–8. Position 6 lies between a and b.
    v.setText(QString::fromUtf8("è\U0001F600\r\nab\r\n"));
    v.setSelStart(6); // between a and b
    // The sink is shared by every view, so it is set only for this test and cleared at the end.
    // Otherwise later tests would keep feeding the shared list.
    accessibility::RichTextAccessible::setEventSink(recordA11yEvent);
    a11yEvents.clear();
    // A key reports the caret at once; a move by the program when the view next paints.
    QTest::keyClick(&v, Qt::Key_X);
    // Processing events after each step lets any report delayed to the next paint arrive before
    // the following step, keeping the records in order.
    QCoreApplication::processEvents();
    QTest::keyClick(&v, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    QTest::keyClick(&v, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Selecting [1,3) by program reports the caret at 3, the selection's end, only after events
    // are processed.
    v.setSelStart(1);
    v.setSelLength(2);
    QCoreApplication::processEvents();
    commit(&v, QStringLiteral("y"));
    // All positions are in UTF-16 code units. The pair counts 2, so Return at 6 inserts two units
    // and the caret moves to 8. Typing "y" over the pair gives one update at 1 and the caret at 2.
    const QStringList expected{QStringLiteral("inserted 6 x"),    QStringLiteral("caret 7"),
                               QStringLiteral("removed 6 x"),     QStringLiteral("caret 6"),
                               QStringLiteral("inserted 6 \r\n"), QStringLiteral("caret 8"),
                               QStringLiteral("caret 3"),         QString::fromUtf8("updated 1 \U0001F600>y"),
                               QStringLiteral("caret 2")};
    QTRY_COMPARE(a11yEvents, expected);
    // Clearing the sink keeps later tests from recording into the shared list.
    accessibility::RichTextAccessible::setEventSink(nullptr);
}

// The selection is painted whenever it is not hidden, and a hidden one is painted only while the
// view has focus.
void TestRichTextBox::hiddenSelectionWithoutFocus_data()
{
    QTest::addColumn<bool>("hide");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden, focused") << true << true << true;
    QTest::newRow("hidden, not focused") << true << false << false;
    QTest::newRow("kept, not focused") << false << false << true;
}

void TestRichTextBox::hiddenSelectionWithoutFocus()
{
    QFETCH(bool, hide);
    QFETCH(bool, focused);
    QFETCH(bool, shown);
    view::RichTextBox &v = *view_;
    // An unusual highlight colour means any pixel of exactly that colour must come from the
    // painted selection.
    const QColor highlight(0x12, 0x34, 0x56);
    QPalette pal = v.palette();
    pal.setColor(QPalette::Highlight, highlight);
    v.setPalette(pal);
    // Wide letters fill the line with pixels. Selecting 18 units takes both lines of 8 and the CR
    // LF between them.
    v.setText(QStringLiteral("MMMMMMMM\r\nMMMMMMMM\r\n"));
    v.setSelStart(0);
    v.setSelLength(18);
    v.setHideSelection(hide);
    QApplication::setActiveWindow(window_);
    (focused ? static_cast<QWidget *>(&v) : after_)->setFocus();
    QTRY_COMPARE(v.hasFocus(), focused);
    const QImage shot = v.viewport()->grab().toImage();
    bool found = false;
    for (int y = 0; y < shot.height() && !found; ++y)
        for (int x = 0; x < shot.width() && !found; ++x)
            found = shot.pixelColor(x, y) == highlight;
    // found records whether any viewport pixel has exactly the highlight colour.
    QCOMPARE(found, shown);
}

DVF_TEST_CLASS(TestRichTextBox);
#include "tst_view.moc"
