#pragma once
#include <QAccessibleWidget>

namespace view {
class RichTextBox;
}

namespace accessibility {

using view::RichTextBox;

// What assistive technologies see of the listing view. It replaces QScintilla's own interface,
// which converts every position by counting characters from the start of the text; this one
// goes through the view's line index, so each call costs at most a line's length (whole-text
// queries excepted). Hit colours are reported as text attributes, as Qt's text widgets do.
class RichTextAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit RichTextAccessible(RichTextBox *box);

    // Installs the factory once; later calls do nothing.
    static void install();

    // The view's accessibility events go through the program's one route for them
    // (inherited/accessibility_events.h): to the platform's assistive technology, or to the
    // tests' sink. listening() says whether anybody receives them, so that the view does no work
    // for events nobody reads.
    using EventSink = void (*)(QAccessibleEvent *event);
    static void setEventSink(EventSink sink);
    static bool listening();
    static void notify(QAccessibleEvent *event);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    RichTextBox *box() const;
    // The unit of text holding `offset`, as [*start, *end); false when there is none.
    bool unitAt(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const;
};

} // namespace accessibility
