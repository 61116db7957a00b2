// What assistive technologies read of the program's text controls: every offset and every
// boundary answered, and in bounded time, by the line edits' interface and the listing view's;
// editing through the line edits' interface; the announcer.
#include "inherited/accessibility_events.h"
#include "inherited/controls.h"
#include "test_support.h"
#include "accessibility/announcer.h"
#include "accessibility/line_edit_accessible.h"
#include "view/rich_text_box.h"

#include <QAccessible>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Ends the test program with a failure when the guarded work has not ended within `seconds`:
// a query that loops for ever must fail the test, not hang it.
class Watchdog {
public:
    Watchdog(int seconds, QString what)
        : what_(std::move(what)), thread_([this, seconds] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "FAIL! %s did not end within %d s\n", qPrintable(what_), seconds);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }

private:
    QString what_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

const QList<QAccessible::TextBoundaryType> boundaries{QAccessible::CharBoundary,      QAccessible::WordBoundary,
                                                      QAccessible::SentenceBoundary,  QAccessible::LineBoundary,
                                                      QAccessible::ParagraphBoundary, QAccessible::NoBoundary};

// Asks `iface` for the unit at, before and after every offset from before the start to past the
// end, for every boundary type, and checks that each answer is a piece of `text` that lies
// where it should. Every question is asked, whatever the answers before; returns the first wrong
// answer, or an empty string.
QString walk(QAccessibleTextInterface *iface, const QString &text)
{
    const int size = int(text.size());
    QString fault;
    if (iface->characterCount() != size)
        fault = QStringLiteral("characterCount %1").arg(iface->characterCount());
    for (const QAccessible::TextBoundaryType type : boundaries) {
        for (int offset = -1; offset <= size + 1; ++offset) {
            for (const char which : {'a', 'b', 'f'}) {
                int s = -2, e = -2;
                const QString got = which == 'a' ? iface->textAtOffset(offset, type, &s, &e)
                    : which == 'b'               ? iface->textBeforeOffset(offset, type, &s, &e)
                                                 : iface->textAfterOffset(offset, type, &s, &e);
                bool wrong = false;
                if (s == -1 && e == -1) {
                    // Inside the text there is always a unit at the offset.
                    wrong = !got.isEmpty() || (which == 'a' && offset >= 0 && offset < size);
                } else {
                    wrong = s < 0 || e > size || s > e || got != text.mid(s, e - s)
                        || (which == 'a' && offset < size && !(s <= offset && offset < e))
                        || (which == 'b' && e > qMax(offset, 0)) || (which == 'f' && s <= offset && offset < size);
                }
                if (wrong && fault.isEmpty())
                    fault = QStringLiteral("%1 %2 at %3: \"%4\" [%5, %6)")
                                .arg(QLatin1Char(which))
                                .arg(int(type))
                                .arg(offset)
                                .arg(got)
                                .arg(s)
                                .arg(e);
            }
        }
    }
    return fault;
}

struct Recorded {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};
QList<Recorded> recorded;

void record(QAccessibleEvent *ev)
{
    QAccessibleInterface *iface = ev->accessibleInterface();
    recorded.append(
        {ev->type(), iface ? iface->role() : QAccessible::NoRole, iface ? iface->text(QAccessible::Name) : QString()});
}

} // namespace

class TestTextControls : public QObject {
    Q_OBJECT
    QWidget *window_ = nullptr;
    QLineEdit *plain_ = nullptr;
    inherited::TaggedLineEdit *tagged_ = nullptr;
    view::RichTextBox *view_ = nullptr;

private slots:
    void init();
    void cleanup();
    void everyOffsetAndBoundary_data();
    void everyOffsetAndBoundary();
    void editingThroughTheInterface_data();
    void editingThroughTheInterface();
    void announcerSpeaksWithoutTakingTheFocus();
};

void TestTextControls::init()
{
    window_ = new QWidget;
    auto *layout = new QVBoxLayout(window_);
    plain_ = new QLineEdit(window_);
    tagged_ = new inherited::TaggedLineEdit(window_);
    view_ = new view::RichTextBox(window_);
    layout->addWidget(plain_);
    layout->addWidget(tagged_);
    layout->addWidget(view_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
}

void TestTextControls::cleanup()
{
    inherited::setAccessibilityEventSink(nullptr);
    delete window_;
    window_ = nullptr;
}

void TestTextControls::everyOffsetAndBoundary_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("one word") << "caff";
    QTest::newRow("one letter") << "a";
    QTest::newRow("punctuation and accents") << QString::fromUtf8("Perché? Caffè, sì: «latte».");
    QTest::newRow("trailing blanks") << "uno due   ";
    QTest::newRow("ends in a sentence") << "Uno. Due.";
    QTest::newRow("outside the BMP") << QString::fromUtf8("a\U0001F600 b");
}

// Qt 6.4's own interface of QLineEdit loops for ever on the word or sentence at the end
// ("caff" at 4): a screen reader asks for it at every Ctrl+Left and Ctrl+Right.
void TestTextControls::everyOffsetAndBoundary()
{
    QFETCH(QString, text);
    plain_->setText(text);
    tagged_->setText(text);
    for (QLineEdit *edit : {plain_, static_cast<QLineEdit *>(tagged_)}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(dynamic_cast<accessibility::LineEditAccessible *>(iface));
        QCOMPARE(iface->text(QAccessible::Value), text);
        const Watchdog dog(20, QStringLiteral("the line edit's walk over \"%1\"").arg(text));
        QCOMPARE(walk(iface->textInterface(), text), QString());
    }
    // The listing view, with the text as one line and as lines of a listing.
    for (const QString &shown : {text, text + QStringLiteral("\r\n") + text + QStringLiteral("\r\n")}) {
        view_->setText(shown);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view_);
        const Watchdog dog(20, QStringLiteral("the view's walk over \"%1\"").arg(shown));
        QCOMPARE(walk(iface->textInterface(), view_->text()), QString());
    }
}

void TestTextControls::editingThroughTheInterface_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("cursor");
    QTest::newRow("insert") << "insert" << 2 << 2 << "7"
                            << "12734" << 3;
    QTest::newRow("delete") << "delete" << 1 << 3 << ""
                            << "14" << 1;
    QTest::newRow("replace") << "replace" << 0 << 4 << "99"
                             << "99" << 2;
    QTest::newRow("the validator refuses letters") << "replace" << 0 << 2 << "ab"
                                                   << "1234" << 0;
    QTest::newRow("the value, validated") << "value" << 0 << 0 << "555"
                                          << "555" << 3;
    QTest::newRow("a value the validator refuses") << "value" << 0 << 0 << "x1"
                                                   << "1234" << 0;
}

// The number box's validator and the line edit's own editing apply to what an assistive
// technology types, as to what the user types.
void TestTextControls::editingThroughTheInterface()
{
    QFETCH(QString, action);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(int, cursor);
    plain_->setValidator(new QIntValidator(0, 99999, plain_));
    plain_->setText(QStringLiteral("1234"));
    plain_->setCursorPosition(0);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(plain_);
    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    QVERIFY(editable);
    if (action == QLatin1String("insert"))
        editable->insertText(start, text);
    else if (action == QLatin1String("delete"))
        editable->deleteText(start, end);
    else if (action == QLatin1String("replace"))
        editable->replaceText(start, end, text);
    else
        iface->setText(QAccessible::Value, text);
    QCOMPARE(plain_->text(), result);
    QCOMPARE(iface->textInterface()->cursorPosition(), cursor);
    plain_->setReadOnly(true);
    editable->insertText(0, QStringLiteral("1"));
    QCOMPARE(plain_->text(), result);
}

void TestTextControls::announcerSpeaksWithoutTakingTheFocus()
{
    plain_->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), plain_);
    recorded.clear();
    inherited::setAccessibilityEventSink(record);
    const QString message = QString::fromUtf8("La parola 'caffè' è stata trovata 2 volte => 1");
    // Said a moment later, once; a message given before the first was said takes its place.
    accessibility::Announcer::announce(window_, QStringLiteral("prima"));
    accessibility::Announcer::announce(window_, message);
    QVERIFY(recorded.isEmpty());
    QTRY_COMPARE(recorded.size(), 1);
    accessibility::Announcer::announce(window_, message); // the same words again are said again
    QTRY_COMPARE(recorded.size(), 2);
    QTest::qWait(2 * accessibility::Announcer::delayMs);
    QCOMPARE(recorded.size(), 2);
    for (const Recorded &r : std::as_const(recorded)) {
        QCOMPARE(r.type, QAccessible::ObjectShow);
        QCOMPARE(r.role, QAccessible::Notification);
        QCOMPARE(r.name, message);
    }
    QCOMPARE(window_->findChildren<accessibility::Announcer *>().size(), 1);
    QCOMPARE(QApplication::focusWidget(), plain_);
}

DVF_TEST_CLASS(TestTextControls);
#include "tst_view_text_controls.moc"
