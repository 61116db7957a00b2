#pragma once
#include <QAccessibleWidget>

class QLineEdit;

namespace accessibility {

// What assistive technologies see of every QLineEdit of the program (the start number, the
// search word, the rename dialog's path, the line edits of Qt's own dialogs). It replaces Qt's
// own interface, whose textAtOffset() never returns for a word or sentence asked at the end of
// the text (Qt 6.4: QTextBoundaryFinder asked to move on from the end), which a screen reader
// does at every Ctrl+Left and Ctrl+Right. Units of text come from text/text_units.h.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit *edit);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;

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
    QLineEdit *edit() const;
    // The text as the user perceives it: the bullets of a password, nothing of a hidden entry.
    QString shown() const;
};

// Installs, once for the whole process, the interfaces of the program's own making: the line
// edits', the announcer's (accessibility/announcer.h) and the hit stepper's (accessibility/stepper_accessible.h).
// The listing view installs its own.
void installAccessibleInterfaces();

} // namespace accessibility
