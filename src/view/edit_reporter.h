#pragma once
#include <QString>
#include <optional>

namespace view {

class RichTextBox;

// Tells assistive technologies, through the program's one route for accessibility events, what
// changed in the listing view: the text, the caret, the selection, the hit colours. Nothing is
// worked out while nobody listens. The view's accessibility interface, which the reports are
// about, is installed with the others (accessibility::installAccessibleInterfaces).
class EditReporter {
public:
    explicit EditReporter(RichTextBox *box);

    // The lines an edit may change, as they stood before it.
    struct Window {
        qint32 firstLine = 0;
        qint32 lines = 0; // none: nothing to report
        qint32 lineCountBefore = 0;
        qint32 startChar = 0;
        QString text;
    };
    // Before a key or an input method acts: the lines around the selection, or the whole text
    // for an edit that may change any part of it (undo, redo).
    Window before(bool wholeText) const;
    // After it acted: what changed in the window, as an insertion, a removal or a replacement.
    void after(const Window &was);

    // Before the program replaces the whole text: the old text, while anybody listens.
    std::optional<QString> beforeReplacing() const;
    void replaced(const std::optional<QString> &old, const QString &now);

    // The caret and the selection, each when it moved since it was last reported.
    void selectionUpdated();
    void coloursChanged();

private:
    RichTextBox *box_;
    qint32 reportedCaret_ = -1;
    bool reportedSelection_ = false;
};

} // namespace view
