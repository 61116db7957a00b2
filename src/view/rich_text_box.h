#pragma once
#include <Qsci/qsciscintilla.h>
#include <QList>
#include <QPoint>

class QKeyEvent;

namespace view {

// The listing view: an editable text view on Scintilla offering exactly the operations the
// program uses, including the line queries of the line-information routines. Positions are
// 0-based character indexes (UTF-16 code units, as QString counts them) into the whole text,
// where a line break is the two characters CR LF. Scintilla itself counts UTF-8 bytes; every
// conversion goes through its per-line UTF-16 index and counts only within one line, so no
// operation costs more than a line's length at a million lines. Scintilla's change reports are
// off, so QScintilla's textChanged() and linesChanged() signals are never emitted.
class RichTextBox : public QsciScintilla {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent);
    ~RichTextBox() override;

    // The text exactly as it stands, line breaks included (CR LF).
    QString text() const;
    // Replaces the whole text; the undo history starts afresh and the hit colours go.
    void setText(const QString &text) override;

    qint32 selStart() const;
    // Moves the caret there with nothing selected; past the end means the end.
    void setSelStart(qint32 pos);
    qint32 selLength() const;
    // Selects from the selection start on, the caret at the far end.
    void setSelLength(qint32 len);
    qint32 selEnd() const;
    QString selText() const;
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
    qint32 lineIndex(qint32 line) const;   // -1 for a line that does not exist
    qint32 lineLength(qint32 pos) const;   // of the line holding pos, line break excluded
    QString lineText(qint32 line) const;   // line break excluded
    qint32 firstVisibleLine() const;
    int formatRectHeightPx() const;
    // Where a menu opened at the caret stands: below the caret, in the view's own coordinates.
    QPoint caretPoint() const;

    // Conversions between character positions and Scintilla's byte positions, at log cost.
    qint32 charCount() const;
    qsizetype byteFromChar(qint32 pos) const;
    qint32 charFromByte(qsizetype byte) const;
    // The characters in [start, end).
    QString textBetween(qint32 start, qint32 end) const;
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
    // Accessibility text events for an edit made by a key; see rich_text_box.cpp.
    struct EditWindow {
        qint32 firstLine = 0;
        qint32 lines = 0;
        qint32 lineCountBefore = 0;
        qint32 startChar = 0;
        QString text;
    };
    EditWindow snapshot(bool wholeText) const;
    void reportEdit(const EditWindow &before);

    bool hideSelection_ = true;
    float rightMargin_ = 0;
    bool applyingFont_ = false;
    qint32 reportedCaret_ = -1;
    bool reportedSelection_ = false;
};

// The key code the original control reported for a Qt key (the Menu key is 93) (F1 = 112, Enter = 13, A = 65).
int keyCodeOf(const QKeyEvent *e);
// The character code of a key press, or 0 when the key makes no character (Ctrl+C = 3).
int charCodeOf(const QKeyEvent *e);

} // namespace view
