/*
 * Provides the accessible interfaces for line edits, the announcer and the hit stepper, through a
 * factory that Qt consults by class name. It also implements the line edit's text and
 * editable-text interfaces over the text as shown. Unit queries map Qt's boundary types onto
 * text::unitAt, unitBefore and unitAfter, and answer() writes the resulting span back to the
 * caller. Edits go through the line edit's own selection and insert() after a validator check, so
 * a refused edit leaves the text and caret untouched.
 */
#include "accessibility/line_edit_accessible.h"
#include "text/text_units.h"
#include "inherited/controls.h"
#include "accessibility/announcer.h"
#include "accessibility/rich_text_accessible.h"
#include "accessibility/stepper_accessible.h"

#include <QAccessibleObject>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

namespace accessibility {

namespace {

// The announcer as assistive technologies see it: a notification whose name is the message.
class AnnouncerAccessible : public QAccessibleObject {
public:
    // Wraps the announcer's QObject, so Qt ties the interface's lifetime to that object.
    explicit AnnouncerAccessible(Announcer *announcer) : QAccessibleObject(announcer) {}
    Announcer *announcer() const { return static_cast<Announcer *>(object()); }

    // The owner's interface is reported as the parent, which places the notification in the
    // owner's window.
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcer()->owner());
    }
    // The notification has no children.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Only the name carries anything, and it is the pending or last message; every other text
        // is empty.
        return t == QAccessible::Name ? announcer()->message() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Asked for each class of the object's from its own up, and before Qt's factory: a line
    // edit of any subclass is answered at "QLineEdit".
    if (className == QLatin1String("QLineEdit"))
        if (auto *edit = qobject_cast<QLineEdit *>(object))
            return new LineEditAccessible(edit);
    // The class name comes from the meta-object, so the string compared is always the one Qt
    // passes for this exact class.
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        if (auto *announcer = qobject_cast<Announcer *>(object))
            return new AnnouncerAccessible(announcer);
    if (className == QLatin1String(inherited::HitStepper::staticMetaObject.className()))
        if (auto *stepper = qobject_cast<inherited::HitStepper *>(object))
            return new StepperAccessible(stepper);
    return nullptr;
}

// Any boundary other than character, word or sentence reads as a line. NoBoundary never arrives
// here, because every caller answers it first.
text::TextUnit unitOf(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::CharBoundary: return text::TextUnit::Character;
    case QAccessible::WordBoundary: return text::TextUnit::Word;
    case QAccessible::SentenceBoundary: return text::TextUnit::Sentence;
    default: return text::TextUnit::Line; // lines, paragraphs, and the whole text of one line
    }
}

// Both offsets are written even for an invalid span, so the caller always gets bounds. An invalid
// span reports start -1 and returns an empty string.
QString answer(const QString &text, text::TextSpan span, int *startOffset, int *endOffset)
{
    *startOffset = int(span.start);
    *endOffset = int(span.end);
    return span.isValid() ? text.mid(span.start, span.end - span.start) : QString();
}

} // namespace

void installAccessibleInterfaces()
{
    // A function-local static runs the lambda once, so repeated calls add the factory only once.
    // The rich text factory keeps its own guard inside install().
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    RichTextAccessible::install();
}

LineEditAccessible::LineEditAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit *LineEditAccessible::edit() const
{
    return static_cast<QLineEdit *>(widget());
}

// In Normal mode this is the real text and in NoEcho it is empty. Every other mode gives
// displayText(), which masks characters the way the edit paints them, so offsets and widths match
// what is drawn.
QString LineEditAccessible::shown() const
{
    switch (edit()->echoMode()) {
    case QLineEdit::Normal: return edit()->text();
    case QLineEdit::NoEcho: return QString();
    default: return edit()->displayText();
    }
}

// Both text interfaces are this same object; the static_cast yields the pointer to the right base
// subobject. Anything else falls back to the widget's answer.
void *LineEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

// Every mode except Normal counts as a password edit, NoEcho included. readOnly and editable are
// always opposites.
QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.selectableText = true;
    s.readOnly = edit()->isReadOnly();
    s.editable = !edit()->isReadOnly();
    s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    return s;
}

// The value is the shown text, so a password's value stays masked. An empty description falls back
// to the placeholder.
QString LineEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shown();
    QString s = QAccessibleWidget::text(t);
    if (s.isEmpty() && t == QAccessible::Description)
        s = edit()->placeholderText();
    return s;
}

// Only Value edits the text. A read-only edit ignores it, and with a validator only an Acceptable
// result is set. validate() may change the value in place, and the changed value is what gets set.
void LineEditAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    if (edit()->isReadOnly())
        return;
    QString value = text;
    int pos = 0;
    if (edit()->validator() && edit()->validator()->validate(value, pos) != QValidator::Acceptable)
        return;
    edit()->setText(value);
}

// There is only selection 0, and it reads 0, 0 when nothing is selected.
void LineEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = *startOffset + edit()->selectionLength();
}

int LineEditAccessible::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

// Adding a selection replaces the one there is, since the edit holds just one.
void LineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

// QLineEdit takes a start and a length, so the end offset is turned into a length.
void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const
{
    return edit()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

// Offsets are clamped to the shown text; an empty or reversed range gives an empty string. For
// example, with text "abc", asking for (-1, 10) gives "abc".
QString LineEditAccessible::text(int startOffset, int endOffset) const
{
    const QString t = shown();
    startOffset = qMax(startOffset, 0);
    endOffset = qMin(endOffset, int(t.size()));
    return startOffset < endOffset ? t.mid(startOffset, endOffset - startOffset) : QString();
}

int LineEditAccessible::characterCount() const
{
    return int(shown().size());
}

// NoBoundary means the whole text, for any offset from 0 to the size inclusive. An empty text has
// no unit.
QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    const QString t = shown();
    if (boundaryType == QAccessible::NoBoundary) {
        const bool inside = !t.isEmpty() && offset >= 0 && offset <= t.size();
        return answer(t, inside ? text::TextSpan{0, t.size()} : text::TextSpan(), startOffset, endOffset);
    }
    return answer(t, text::unitAt(t, offset, unitOf(boundaryType)), startOffset, endOffset);
}

// Without a boundary the whole text is the only unit, so there is nothing before it.
QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                             int *endOffset) const
{
    const QString t = shown();
    if (boundaryType == QAccessible::NoBoundary)
        return answer(t, {}, startOffset, endOffset);
    return answer(t, text::unitBefore(t, offset, unitOf(boundaryType)), startOffset, endOffset);
}

// For the same reason, there is nothing after the whole text either.
QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                            int *endOffset) const
{
    const QString t = shown();
    if (boundaryType == QAccessible::NoBoundary)
        return answer(t, {}, startOffset, endOffset);
    return answer(t, text::unitAfter(t, offset, unitOf(boundaryType)), startOffset, endOffset);
}

// Offsets from 0 up to the size minus one have a character; the end of the text has none.
QRect LineEditAccessible::characterRect(int offset) const
{
    const QString t = shown();
    if (offset < 0 || offset >= t.size())
        return QRect();
    // Measured from the caret, whose place the line edit tells (scrolling and margins included);
    // its rectangle starts five pixels before the caret line.
    QLineEdit *e = edit();
    const QRect caret = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics fm(e->font());
    // The offset's x is found by shifting from the caret by the difference in advance widths. For
    // example, with the caret at 3 and offset 1, x = caret.left + 5 + width("a") - width("abc").
    // Widths are measured on the shown text, so password bullets are measured as drawn.
    const int x =
        caret.left() + 5 + fm.horizontalAdvance(t.left(offset)) - fm.horizontalAdvance(t.left(e->cursorPosition()));
    const QRect r(x, caret.top(), fm.horizontalAdvance(t.mid(offset, 1)), fm.height());
    return QRect(e->mapToGlobal(r.topLeft()), r.size());
}

// A point outside the edit's rectangle gives -1; otherwise the edit names the caret position
// nearest the point.
int LineEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint p = edit()->mapFromGlobal(point);
    return edit()->rect().contains(p) ? edit()->cursorPositionAt(p) : -1;
}

// The edit scrolls to keep its caret visible, so moving to the end first and then the start leaves
// the start of the range in view, with the caret at startIndex.
void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
}

QString LineEditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // No attributes: the whole text is one run of them.
    const int count = characterCount();
    // The end offset, where the caret may stand, is accepted; beyond either end both bounds are
    // -1.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
    } else {
        *startOffset = 0;
        *endOffset = count;
    }
    return QString();
}

// Deleting is replacing the range with nothing.
void LineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

// Inserting is replacing an empty range at the offset.
void LineEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Through the line edit's own editing, so its validator, length limit and undo apply.
    QLineEdit *e = edit();
    // Password and hidden edits are never changed through this path.
    if (e->isReadOnly() || e->echoMode() != QLineEdit::Normal)
        return;
    // What the line edit would refuse leaves it as it was, the caret included.
    QString candidate = e->text();
    // The offsets are clamped into order within the text. For example, with "abcd", (3, 1) becomes
    // (3, 3), which is an insert at 3.
    startOffset = qBound(0, startOffset, int(candidate.size()));
    endOffset = qBound(startOffset, endOffset, int(candidate.size()));
    candidate.replace(startOffset, endOffset - startOffset, text);
    // pos is where the caret would land after the edit; validate() receives it just as typing
    // would pass it.
    int pos = startOffset + int(text.size());
    // Only Invalid refuses. Intermediate goes on, as a partly typed value would.
    if (e->validator() && e->validator()->validate(candidate, pos) == QValidator::Invalid)
        return;
    // A non-empty range is selected so insert() replaces it; an empty range only places the caret.
    if (endOffset > startOffset) {
        e->setSelection(startOffset, endOffset - startOffset);
    } else {
        e->deselect();
        e->setCursorPosition(startOffset);
    }
    e->insert(text);
}

} // namespace accessibility
