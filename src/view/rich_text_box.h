#pragma once
#include <QPlainTextEdit>
#include <functional>

namespace view {

// The listing view: an editable text view offering exactly the operations the program uses,
// including the line queries of the line-information routines. Positions are 0-based
// character indexes into the whole text; a line is one block of the document.
class RichTextBox : public QPlainTextEdit {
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
    bool hideSelection() const { return hideSelection_; }
    // Position of the first occurrence of `what` at or after `start`, ignoring case, or -1.
    // The selection is not touched.
    qint32 find(const QString &what, qint32 start) const;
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

    // Events, in the order the original control raised them.
    std::function<void()> onDblClick;
    std::function<void(int keyCode, Qt::KeyboardModifiers)> onKeyDown;
    std::function<void(int charCode)> onKeyPress;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> onMouseDown;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool hideSelection_ = true;
    float rightMargin_ = 0;
};

// The key code the original control reported for a Qt key (F1 = 112, Enter = 13, A = 65).
int keyCodeOf(const QKeyEvent *e);
// The character code of a key press, or 0 when the key makes no character (Ctrl+C = 3).
int charCodeOf(const QKeyEvent *e);

} // namespace view
