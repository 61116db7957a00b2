/*
 * Turns changes in a RichTextBox into Qt accessibility events, each sent through
 * inherited::notifyAccessibility. For a key or an input method, before() copies a window of lines,
 * the edit runs, and after() reads the same lines again, shifted by the change in line count, and
 * reports only the part that differs. A whole new text is reported through the pair
 * beforeReplacing() and replaced(). reportedCaret_ and reportedSelection_ keep caret and selection
 * reports from repeating.
 */
#include "view/edit_reporter.h"
#include "text/affix.h"
#include "inherited/accessibility_events.h"
#include "view/rich_text_box.h"

#include <QAccessible>

namespace view {

// Scintilla's change reports are off (see the view's constructor), so an edit by the keyboard
// is found by comparing the lines around the selection before and after the key: a few lines,
// whatever the size of the text. Undo and redo may change any part, so for them the whole text
// is compared.

EditReporter::EditReporter(RichTextBox *box) : box_(box) {}

EditReporter::Window EditReporter::before(bool wholeText) const
{
    Window w;
    if (!inherited::accessibilityListening())
        return w; // no lines: no report
    w.lineCountBefore = box_->lineCount();
    if (wholeText) {
        w.firstLine = 0;
        w.lines = w.lineCountBefore;
    } else {
        const qint32 first = box_->lineFromChar(box_->selStart());
        const qint32 last = box_->lineFromChar(box_->selEnd());
        w.firstLine = qMax(0, first - 1);
        w.lines = qMin(w.lineCountBefore - 1, last + 1) - w.firstLine + 1;
    }
    w.startChar = box_->lineIndex(w.firstLine);
    const qint32 endLine = w.firstLine + w.lines;
    // Past the last line there is no next line start, so the window runs to the end of the text.
    w.text = box_->textBetween(w.startChar, endLine < w.lineCountBefore ? box_->lineIndex(endLine) : box_->charCount());
    return w;
}

void EditReporter::after(const Window &was)
{
    if (was.lines == 0)
        return;
    const qint32 count = box_->lineCount();
    const qint32 endLine =
        qMin(count, qMax(was.firstLine + 1, was.firstLine + was.lines + count - was.lineCountBefore));
    const QString now = box_->textBetween(box_->lineIndex(was.firstLine),
                                          endLine < count ? box_->lineIndex(endLine) : box_->charCount());
    // A key that only moved the caret leaves the text equal, so no text event is sent.
    if (now == was.text)
        return;
    const text::Affix same = text::affix(was.text, now);
    const QString removed = was.text.mid(same.prefix, was.text.size() - same.prefix - same.suffix);
    const QString inserted = now.mid(same.prefix, now.size() - same.prefix - same.suffix);
    // If was is "abc", now is "abXc", prefix is 2 and suffix is 1, then removed is empty and
    // inserted is "X" at startChar + 2, which gives an insert event.
    const int at = int(was.startChar + same.prefix);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent ev(box_, at, inserted);
        inherited::notifyAccessibility(&ev);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent ev(box_, at, removed);
        inherited::notifyAccessibility(&ev);
    } else {
        QAccessibleTextUpdateEvent ev(box_, at, removed, inserted);
        inherited::notifyAccessibility(&ev);
    }
}

std::optional<QString> EditReporter::beforeReplacing() const
{
    if (!inherited::accessibilityListening())
        return std::nullopt;
    return box_->text();
}

void EditReporter::replaced(const std::optional<QString> &old, const QString &now)
{
    if (!old)
        return;
    QAccessibleTextUpdateEvent ev(box_, 0, *old, now);
    inherited::notifyAccessibility(&ev);
}

void EditReporter::selectionUpdated()
{
    if (!inherited::accessibilityListening())
        return;
    const qint32 caret = box_->caret();
    if (caret != reportedCaret_) {
        reportedCaret_ = caret;
        QAccessibleTextCursorEvent ev(box_, caret);
        inherited::notifyAccessibility(&ev);
    }
    const qint32 start = box_->selStart();
    const qint32 end = box_->selEnd();
    // An empty selection is reported once, when a shown one collapses, and not on every move of
    // the caret.
    if (start != end || reportedSelection_) {
        reportedSelection_ = start != end;
        QAccessibleTextSelectionEvent ev(box_, start, end);
        ev.setCursorPosition(caret);
        inherited::notifyAccessibility(&ev);
    }
}

void EditReporter::coloursChanged()
{
    if (!inherited::accessibilityListening())
        return;
    QAccessibleEvent ev(box_, QAccessible::TextAttributeChanged);
    inherited::notifyAccessibility(&ev);
}

} // namespace view
