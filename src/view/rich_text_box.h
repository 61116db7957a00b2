#pragma once
#include "view/edit_reporter.h"
#include "view/positions.h"

#include <Qsci/qsciscintilla.h>
#include <optional>
#include <QList>
#include <QPoint>
#include <QRect>

namespace view {

// The listing view: an editable text view on Scintilla offering exactly the operations the
// program uses, including the line queries of the line-information routines. Positions are
// 0-based character indexes (UTF-16 code units, as QString counts them) into the whole text,
// where a line break is the two characters CR LF; Positions converts them to Scintilla's bytes.
// Scintilla's change reports are off, so QScintilla's textChanged() and linesChanged() signals
// are never emitted.
class RichTextBox : public QsciScintilla {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent);
    ~RichTextBox() override;

    // The text exactly as it stands, line breaks included (CR LF).
    QString text() const;
    // Replaces the whole text; the undo history starts afresh and the hit colours go.
    void setText(const QString &text) override;

    // Replaces the whole text, as setText() does, with one written piece by piece: a big listing
    // never exists whole anywhere but in the view. The room for `sizeHint` bytes of UTF-8 is taken
    // at once (the text's length in UTF-16 units is never more than it needs). The text is
    // complete when the writer goes.
    class Writer {
    public:
        Writer(RichTextBox &box, qsizetype sizeHint);
        ~Writer();
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;
        // Appends whole lines, or at least never half of a surrogate pair.
        void append(QStringView piece);

    private:
        RichTextBox &box_;
        std::optional<QString> old_;
    };

    qint32 selStart() const;
    // Moves the caret there with nothing selected; past the end means the end.
    void setSelStart(qint32 pos);
    qint32 selLength() const;
    // Selects from the selection start on, the caret at the far end.
    void setSelLength(qint32 len);
    qint32 selEnd() const;
    QString selText() const;
    // Where the caret stands: the selection's start or its end.
    qint32 caret() const;
    bool hasSelection() const;
    // Selects from `anchor` to `caret`, either way round.
    void selectRange(qint32 anchor, qint32 caret);
    // Nothing selected, the caret left where it is.
    void collapseSelection();
    // Colours the selection (0x00BBGGRR); 0 gives it back the default colour.
    void setSelColor(quint32 colorRef);
    // Colours `length` characters at each of the ascending `starts` (0x00BBGGRR). The colour is
    // no part of the text and no step of the undo history; it moves with the text as it is edited.
    void colourRanges(const QList<qint32> &starts, qint32 length, quint32 colorRef);
    void clearColours();
    // Whether the selection is hidden while the view lacks the focus.
    void setHideSelection(bool hide);
    // Lines never wrap; the margin (twips) is kept for whoever reads it back.
    void setRightMargin(float twips);
    float rightMargin() const { return rightMargin_; }
    // The view's design font, for all of its text.
    void setFont(const QFont &font);

    // Line queries.
    qint32 lineCount() const;
    qint32 lineFromChar(qint32 pos) const;
    qint32 lineIndex(qint32 line) const; // -1 for a line that does not exist
    qint32 lineLength(qint32 pos) const; // of the line holding pos, line break excluded
    QString lineText(qint32 line) const; // line break excluded
    qint32 firstVisibleLine() const;
    int formatRectHeightPx() const;
    // Where a menu opened at the caret stands: below the caret, in the view's own coordinates.
    QPoint caretPoint() const;

    qint32 charCount() const;
    // The characters in [start, end).
    QString textBetween(qint32 start, qint32 end) const;
    // Replaces the characters in [start, end).
    void replaceRange(qint32 start, qint32 end, const QString &text);
    // Where the character at `pos` is drawn, in the viewport; a line break is 1 pixel wide.
    QRect charRect(qint32 pos) const;
    // The character nearest a point of the viewport, or -1 when none is near.
    qint32 charAt(QPoint point) const;
    // Scrolls so that [start, end) is in view, its start first when not all of it fits.
    void scrollToRange(qint32 start, qint32 end);
    // The hit colour (0x00BBGGRR) at a character position, or -1 for the default colour, and
    // the run of equal colour around it in [*start, *end).
    qint64 colourAt(qint32 pos, qint32 *start, qint32 *end) const;

signals:
    // Before the view acts on the press; the position is in the viewport.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // After the view's own double click.
    void dblClicked();
    // Both before the view handles the key, keyDown first.
    void keyDown(int keyCode, Qt::KeyboardModifiers modifiers);
    void keyPressed(int charCode);
    // The system's keyboard way to a context menu (Shift+F10, the Menu key), where it reports it as
    // a context menu request rather than as the key (Windows); it may follow the key's keyDown.
    void menuKey();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    // Copied or dragged text leaves the view with Linux line ends (LF); pasted text gets CR LF.
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;

private:
    void applyFont();
    void applyPalette();
    void updateSelectionVisibility();
    void onUpdateUi(int updated);

    const Positions positions_{this};
    EditReporter reporter_{this};
    bool hideSelection_ = true;
    float rightMargin_ = 0;
    bool applyingFont_ = false;
};

} // namespace view
