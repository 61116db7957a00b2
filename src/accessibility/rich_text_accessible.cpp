/*
 * Gives the listing's rich text box accessible text and editable-text interfaces through a factory
 * of its own. Offsets are the box's character positions. unitAt() finds a character, word,
 * sentence or line around an offset within the line that holds it, and the before and after
 * queries step across that unit's edges. Edits go through the box's replaceRange() and are
 * reported as a text update event through the shared accessibility notify path.
 */
#include "accessibility/rich_text_accessible.h"
#include "inherited/accessibility_events.h"
#include "text/line_ends.h"
#include "view/rich_text_box.h"

#include <QTextBoundaryFinder>

namespace accessibility {

namespace {

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Asked before QScintilla's own factory, which answers only to its base class's name.
    if (className == QLatin1String(RichTextBox::staticMetaObject.className()))
        if (auto *box = qobject_cast<RichTextBox *>(object))
            return new RichTextAccessible(box);
    return nullptr;
}

} // namespace

RichTextAccessible::RichTextAccessible(RichTextBox *box) : QAccessibleWidget(box, QAccessible::EditableText) {}

void RichTextAccessible::install()
{
    // The static is initialised once, so the factory is added only once however often this is
    // called.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// This and the next two are static pass-throughs to the inherited accessibility event functions,
// so callers need only this class.
void RichTextAccessible::setEventSink(EventSink sink)
{
    inherited::setAccessibilityEventSink(sink);
}

bool RichTextAccessible::listening()
{
    return inherited::accessibilityListening();
}

void RichTextAccessible::notify(QAccessibleEvent *event)
{
    inherited::notifyAccessibility(event);
}

RichTextBox *RichTextAccessible::box() const
{
    return static_cast<RichTextBox *>(widget());
}

void *RichTextAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessible::State RichTextAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // The box is always reported as multi-line, since the listing holds many lines.
    s.multiLine = true;
    s.selectableText = true;
    s.editable = !box()->isReadOnly();
    s.readOnly = box()->isReadOnly();
    return s;
}

QString RichTextAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->text();
    return QAccessibleWidget::text(t);
}

// Only selection 0 exists, and it reads 0, 0 when the selection is empty.
void RichTextAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    const int start = box()->selStart();
    const int end = box()->selEnd();
    if (start != end) {
        *startOffset = start;
        *endOffset = end;
    }
}

int RichTextAccessible::selectionCount() const
{
    return box()->hasSelection() ? 1 : 0;
}

void RichTextAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void RichTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        box()->collapseSelection();
}

void RichTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    box()->selectRange(startOffset, endOffset);
}

int RichTextAccessible::cursorPosition() const
{
    return box()->caret();
}

void RichTextAccessible::setCursorPosition(int position)
{
    box()->setSelStart(position);
}

QString RichTextAccessible::text(int startOffset, int endOffset) const
{
    return box()->textBetween(startOffset, endOffset);
}

int RichTextAccessible::characterCount() const
{
    return box()->charCount();
}

// Returns false for an empty box, an offset outside 0 to the count, a character asked at the end,
// or an empty span; otherwise it fills start and end.
bool RichTextAccessible::unitAt(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    const int count = characterCount();
    if (offset < 0 || offset > count || count == 0)
        return false;
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = count;
        return true;
    }
    // Line and paragraph give the same unit: the whole line with its break.
    const bool lines = type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
    if (offset == count && !lines) {
        if (type == QAccessible::CharBoundary)
            return false;
        // For example, with a count of 10, a word asked at 10 is the word holding offset 9.
        offset = count - 1; // the end belongs to the last word or sentence
    }
    // A line's unit at the end is the last line, which is empty after a final CR LF.
    const RichTextBox *b = box();
    const int line = b->lineFromChar(offset);
    const int lineStart = b->lineIndex(line);
    // The line ends where the next line starts, so its break belongs to it; the last line runs to
    // the count.
    const int lineEnd = line + 1 < b->lineCount() ? b->lineIndex(line + 1) : count; // line break included
    if (lines) {
        *start = lineStart;
        *end = lineEnd;
        return true;
    }
    // Characters, words and sentences never cross a line of the listing, so they are found
    // within the one line.
    const QString text = b->textBetween(lineStart, lineEnd);
    const QTextBoundaryFinder::BoundaryType finderType = type == QAccessible::CharBoundary
        ? QTextBoundaryFinder::Grapheme
        : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                            : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(finderType, text);
    finder.setPosition(offset - lineStart);
    // An offset already on a boundary starts its own unit; otherwise the unit starts at the
    // previous boundary. For example, in "ab cd" the word boundaries are 0, 2, 3 and 5, so offset
    // 4 gives 3 to 5.
    qsizetype from = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(offset - lineStart);
    qsizetype to = finder.toNextBoundary();
    // A finder with no boundary in that direction gives -1, so the bound falls back to the line's
    // start or end.
    if (from < 0)
        from = 0;
    if (to < 0)
        to = text.size();
    *start = lineStart + int(from);
    *end = lineStart + int(to);
    return *end > *start;
}

QString RichTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    *startOffset = *endOffset = -1;
    int s = 0, e = 0;
    if (!unitAt(offset, boundaryType, &s, &e))
        return QString();
    *startOffset = s;
    *endOffset = e;
    return text(s, e);
}

QString RichTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                             int *endOffset) const
{
    *startOffset = *endOffset = -1;
    int s = 0, e = 0;
    // For example, with a count of 5, the character before offset 5 is the one at 4, spanning 4 to
    // 5.
    if (boundaryType == QAccessible::CharBoundary && offset == characterCount()) {
        // At the end, the character before is the last one.
        if (!unitAt(offset - 1, boundaryType, &s, &e))
            return QString();
    } else if (!unitAt(offset, boundaryType, &s, &e) || s == 0 || !unitAt(s - 1, boundaryType, &s, &e)) {
        return QString();
    }
    *startOffset = s;
    *endOffset = e;
    return text(s, e);
}

QString RichTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                            int *endOffset) const
{
    *startOffset = *endOffset = -1;
    int s = 0, e = 0;
    // The unit after starts where this one ends, unless that is the end of the text. For example,
    // in "ab cd", a word query at 0 finds 0 to 2, then the space at 2 to 3.
    if (!unitAt(offset, boundaryType, &s, &e) || e >= characterCount() || !unitAt(e, boundaryType, &s, &e))
        return QString();
    *startOffset = s;
    *endOffset = e;
    return text(s, e);
}

// The box reports the rectangle in viewport coordinates, so it is mapped from the viewport, not
// the widget.
QRect RichTextAccessible::characterRect(int offset) const
{
    const RichTextBox *b = box();
    if (offset < 0 || offset >= characterCount())
        return QRect();
    const QRect r = b->charRect(offset);
    return QRect(b->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int RichTextAccessible::offsetAtPoint(const QPoint &point) const
{
    const RichTextBox *b = box();
    // The point is mapped into the viewport and the box's answer is passed on unchanged.
    return b->charAt(b->viewport()->mapFromGlobal(point));
}

void RichTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    box()->scrollToRange(startIndex, endIndex);
}

QString RichTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    if (offset < 0 || offset >= count)
        return QString();
    int s = 0, e = 0;
    // colourAt() fills the run's bounds even when it finds no colour, so they are reported either
    // way; a negative value means no colour.
    const qint64 colour = box()->colourAt(offset, &s, &e);
    *startOffset = s;
    *endOffset = e;
    if (colour < 0)
        return QString();
    // The colour packs red in the lowest byte, then green, then blue.
    return QStringLiteral("color:rgb(%1,%2,%3);")
        .arg(colour & 0xFF)
        .arg((colour >> 8) & 0xFF)
        .arg((colour >> 16) & 0xFF);
}

void RichTextAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void RichTextAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void RichTextAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    RichTextBox *b = box();
    if (b->isReadOnly())
        return;
    // Line breaks as the listing has them, as a paste gets them.
    const QString typed = text::toCrLf(text);
    // The old text is read before replacing, so the update event carries both what was removed and
    // what was put in.
    const QString old = b->textBetween(startOffset, endOffset);
    b->replaceRange(startOffset, endOffset, typed);
    QAccessibleTextUpdateEvent ev(b, startOffset, old, typed);
    notify(&ev);
}

} // namespace accessibility
