#pragma once
#include <QPlainTextEdit>

namespace view {

// The listing view: an editable text view offering exactly the operations the program uses,
// including the line queries of the line-information routines. Positions are 0-based
// character indexes into the whole text; a line is one block of the document.
class RichTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent);

    // The text as it stands, line breaks as LF; unlike toPlainText() it keeps no-break spaces,
    // which file names may hold.
    QString text() const;
    void setText(const QString &text);

    qint32 selStart() const;
    void setSelStart(qint32 pos);
    qint32 selLength() const;
    void setSelLength(qint32 len);
    qint32 selEnd() const;
    QString selText() const;
    void setSelColor(quint32 colorRef);
    void setHideSelection(bool hide);
    void setRightMargin(float twips);
    float rightMargin() const { return rightMargin_; }

    // Line queries.
    qint32 lineCount() const;
    qint32 lineFromChar(qint32 pos) const;
    qint32 lineIndex(qint32 line) const;
    qint32 lineLength(qint32 pos) const;
    QString lineText(qint32 line) const;
    qint32 firstVisibleLine() const;
    int formatRectHeightPx() const;
    // Where a menu opened at the caret stands, in the view's own coordinates.
    QPoint caretPoint() const;

signals:
    // Raised before the view acts on the press, key or character; the double click after.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void dblClicked();
    void keyDown(int keyCode, Qt::KeyboardModifiers shift);
    void keyPressed(int charCode);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    float rightMargin_ = 0;
};

// The key code the original control reported for a Qt key (F1 = 112, Enter = 13, A = 65,
// the Menu key = 93).
int keyCodeOf(const QKeyEvent *e);
// The character code of a key press, or 0 when the key makes no character (Ctrl+C = 3).
int charCodeOf(const QKeyEvent *e);

} // namespace view
