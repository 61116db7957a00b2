#include "view/rich_text_box.h"
#include "platform/units.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace view {

RichTextBox::RichTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // The program's own pop-up menu replaces the view's.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setHideSelection(true);
}

QString RichTextBox::text() const
{
    QString t = document()->toRawText();
    t.replace(QChar(QChar::ParagraphSeparator), u'\n');
    return t;
}

void RichTextBox::setText(const QString &text)
{
    // New text starts in the default colour: the view would otherwise give the whole text
    // the format at the caret, which may be a search hit's red.
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(text);
}

qint32 RichTextBox::selStart() const
{
    return qint32(textCursor().selectionStart());
}

void RichTextBox::setSelStart(qint32 pos)
{
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, pos, qint32(document()->characterCount() - 1)));
    setTextCursor(c);
}

qint32 RichTextBox::selLength() const
{
    const QTextCursor c = textCursor();
    return qint32(c.selectionEnd() - c.selectionStart());
}

void RichTextBox::setSelLength(qint32 len)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int last = document()->characterCount() - 1;
    c.setPosition(start);
    c.setPosition(qBound(start, start + qMax(0, len), last), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

qint32 RichTextBox::selEnd() const
{
    return qint32(textCursor().selectionEnd());
}

QString RichTextBox::selText() const
{
    QString s = textCursor().selectedText();
    s.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    return s;
}

void RichTextBox::setSelColor(quint32 colorRef)
{
    // The colour is the only character format plain text carries, so setting it whole is
    // the same as merging it, and about twice as fast over a big selection.
    QTextCharFormat f;
    f.setForeground(platform::colorFromRef(colorRef));
    textCursor().setCharFormat(f);
}

void RichTextBox::setHideSelection(bool hide)
{
    QPalette pal = palette();
    if (hide) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Base));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::Text));
    } else {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(pal);
}

void RichTextBox::setRightMargin(float twips)
{
    // Lines wrap only beyond the margin; the program sets it far beyond any window width, and a
    // view that never wraps also keeps a long listing fast.
    rightMargin_ = twips;
    if (twips > 0) {
        setLineWrapMode(QPlainTextEdit::NoWrap);
    } else {
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }
}

qint32 RichTextBox::lineCount() const
{
    return document()->blockCount();
}

qint32 RichTextBox::lineFromChar(qint32 pos) const
{
    return document()->findBlock(pos).blockNumber();
}

qint32 RichTextBox::lineIndex(qint32 line) const
{
    const QTextBlock b = document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : -1;
}

qint32 RichTextBox::lineLength(qint32 pos) const
{
    return document()->findBlock(pos).length() - 1;
}

QString RichTextBox::lineText(qint32 line) const
{
    return document()->findBlockByNumber(line).text();
}

qint32 RichTextBox::firstVisibleLine() const
{
    return firstVisibleBlock().blockNumber();
}

int RichTextBox::formatRectHeightPx() const
{
    return viewport()->height();
}

QPoint RichTextBox::caretPoint() const
{
    return viewport()->mapTo(this, cursorRect().bottomLeft());
}

int keyCodeOf(const QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return 13;
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    switch (k) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Menu: return 93;
    default: return k & 0xFFFF;
    }
}

int charCodeOf(const QKeyEvent *e)
{
    const int k = e->key();
    if ((e->modifiers() & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z)
        return k - Qt::Key_A + 1;
    const QString t = e->text();
    return t.isEmpty() ? 0 : t.at(0).unicode();
}

void RichTextBox::keyPressEvent(QKeyEvent *e)
{
    emit keyDown(keyCodeOf(e), e->modifiers());
    if (const int ch = charCodeOf(e); ch != 0)
        emit keyPressed(ch);
    QPlainTextEdit::keyPressEvent(e);
}

void RichTextBox::mousePressEvent(QMouseEvent *e)
{
    emit mouseDown(e->button(), e->modifiers(), e->position().toPoint());
    // A right press belongs to the program's pop-up menu and leaves the caret alone.
    if (e->button() == Qt::RightButton)
        return;
    QPlainTextEdit::mousePressEvent(e);
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseDoubleClickEvent(e);
    emit dblClicked();
}

} // namespace view
