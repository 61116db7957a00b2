#include "view/rich_text_box.h"
#include "view/rich_text_accessible.h"

#include <QAccessible>
#include <QFontInfo>
#include <QKeyEvent>
#include <QKeySequence>

namespace view {

namespace {

using Sci = QsciScintillaBase;

// The one indicator that carries the hit colours: each run's value holds its own colour.
constexpr int HitIndicator = Sci::INDIC_CONTAINER;
constexpr long Utf16Index = Sci::SC_LINECHARACTERINDEX_UTF16;

long sciColour(const QColor &c)
{
    return long(c.red()) | long(c.green()) << 8 | long(c.blue()) << 16;
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent) : QsciScintilla(parent)
{
    RichTextAccessible::install();
    // The listing has one style, so its document keeps no style byte per character: a third
    // less memory for a big listing. The view holds the only reference to it.
    const long doc = SendScintilla(SCI_CREATEDOCUMENT, 0UL, long(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, doc);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, doc);
    setUtf8(true);
    setEolMode(EolWindows);
    // Scintilla reports every change to QScintilla, whose accessibility code then counts the
    // characters from the start of the text (about 0.1 s a keystroke at a million lines).
    // Nothing here needs the reports: our own accessibility interface works from the line index.
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    // Byte/character conversions at log cost.
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, Utf16Index);

    const long margins = SendScintilla(SCI_GETMARGINS);
    for (long m = 0; m < margins; ++m)
        SendScintilla(SCI_SETMARGINWIDTHN, m, 0L);
    SendScintilla(SCI_SETWRAPMODE, long(SC_WRAP_NONE));
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);

    // The program's own pop-up menu replaces the view's.
    SendScintilla(SCI_USEPOPUP, long(SC_POPUP_NEVER));
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);

    SendScintilla(SCI_INDICSETSTYLE, HitIndicator, long(INDIC_TEXTFORE));
    // QScintilla's name for Scintilla's "value gives the foreground colour" flag.
    SendScintilla(SCI_INDICSETFLAGS, HitIndicator, long(SC_INDICFLAG_VALUEBEFORE));

    applyPalette();
    applyFont();
    setHideSelection(true);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &RichTextBox::onUpdateUi);
}

RichTextBox::~RichTextBox()
{
    // The base classes' destructors run after this object is gone: no report may reach it.
    disconnect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &RichTextBox::onUpdateUi);
}

QString RichTextBox::text() const
{
    const long len = SendScintilla(SCI_GETLENGTH);
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(p, len);
}

void RichTextBox::setText(const QString &text)
{
    const bool a11y = RichTextAccessible::listening();
    const QString old = a11y ? this->text() : QString();
    // A whole new listing is not an edit to undo, and recording it would keep the old text.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    // The room for the whole text is taken at once and the text goes in by pieces: no UTF-8
    // copy of a big listing next to the listing itself, and no buffer grown step by step.
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    SendScintilla(SCI_ALLOCATE, long(bytes) + 1);
    constexpr qsizetype Piece = 1 << 16;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype len = qMin(Piece, text.size() - from);
        if (from + len < text.size() && text.at(from + len - 1).isHighSurrogate())
            --len;   // a pair stays whole
        const QByteArray piece = QStringView(text).mid(from, len).toUtf8();
        SendScintilla(SCI_APPENDTEXT, long(piece.size()), piece.constData());
        from += len;
    }
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_GOTOPOS, 0L);
    if (a11y) {
        QAccessibleTextUpdateEvent ev(this, 0, old, text);
        RichTextAccessible::notify(&ev);
    }
}

qint32 RichTextBox::charCount() const
{
    const long last = SendScintilla(SCI_GETLINECOUNT) - 1;
    const long lastStart = SendScintilla(SCI_POSITIONFROMLINE, last);
    return qint32(SendScintilla(SCI_INDEXPOSITIONFROMLINE, last, Utf16Index)
                  + SendScintilla(SCI_COUNTCODEUNITS, lastStart, SendScintilla(SCI_GETLENGTH)));
}

qsizetype RichTextBox::byteFromChar(qint32 pos) const
{
    pos = qBound(0, pos, charCount());
    const long line = SendScintilla(SCI_LINEFROMINDEXPOSITION, long(pos), Utf16Index);
    const long lineChar = SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, Utf16Index);
    const long lineByte = SendScintilla(SCI_POSITIONFROMLINE, line);
    if (pos == lineChar)
        return lineByte;
    // Walked within the line's own bytes: Scintilla's relative move, asked for a position
    // inside a surrogate pair, walks to the end of the text before it gives up.
    // The line's end, its CR LF included: a position may stand between the two.
    const long lineEnd = line + 1 < SendScintilla(SCI_GETLINECOUNT) ? SendScintilla(SCI_POSITIONFROMLINE, line + 1)
                                                                     : SendScintilla(SCI_GETLENGTH);
    const auto *p = reinterpret_cast<const unsigned char *>(
        SendScintilla(SCI_GETRANGEPOINTER, lineByte, lineEnd - lineByte));
    long units = pos - lineChar;
    long at = 0;
    while (units > 0 && lineByte + at < lineEnd) {
        const unsigned char lead = p[at];
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int width = length == 4 ? 2 : 1;   // UTF-16 code units
        if (width > units)
            break;   // inside a pair: the character's start
        units -= width;
        at += length;
    }
    return lineByte + at;
}

qint32 RichTextBox::charFromByte(qsizetype byte) const
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, long(byte));
    const long lineByte = SendScintilla(SCI_POSITIONFROMLINE, line);
    return qint32(SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, Utf16Index)
                  + SendScintilla(SCI_COUNTCODEUNITS, lineByte, long(byte)));
}

qint32 RichTextBox::selStart() const
{
    return charFromByte(SendScintilla(SCI_GETSELECTIONSTART));
}

void RichTextBox::setSelStart(qint32 pos)
{
    SendScintilla(SCI_GOTOPOS, long(byteFromChar(pos)));
}

qint32 RichTextBox::selLength() const
{
    return selEnd() - selStart();
}

void RichTextBox::setSelLength(qint32 len)
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const qint32 startChar = charFromByte(start);
    const qint64 end = qMin<qint64>(qint64(startChar) + qMax(0, len), charCount());
    SendScintilla(SCI_SETSEL, start, long(byteFromChar(qint32(end))));
}

qint32 RichTextBox::selEnd() const
{
    return charFromByte(SendScintilla(SCI_GETSELECTIONEND));
}

QString RichTextBox::selText() const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long len = SendScintilla(SCI_GETSELECTIONEND) - start;
    if (len <= 0)
        return QString();
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, len));
    return QString::fromUtf8(p, len);
}

void RichTextBox::setSelColor(quint32 colorRef)
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long len = SendScintilla(SCI_GETSELECTIONEND) - start;
    if (len <= 0)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, HitIndicator);
    // 0 is the program's "default colour": the text loses its hit colour.
    if ((colorRef & 0xFFFFFF) == 0) {
        SendScintilla(SCI_INDICATORCLEARRANGE, start, len);
    } else {
        SendScintilla(SCI_SETINDICATORVALUE, long(SC_INDICVALUEBIT | (colorRef & 0xFFFFFF)));
        SendScintilla(SCI_INDICATORFILLRANGE, start, len);
    }
    RichTextAccessible::attributesChanged(this);
}

void RichTextBox::colourRanges(const QList<qint32> &starts, qint32 length, quint32 colorRef)
{
    if (starts.isEmpty() || length <= 0)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, HitIndicator);
    const bool clear = (colorRef & 0xFFFFFF) == 0;
    if (!clear)
        SendScintilla(SCI_SETINDICATORVALUE, long(SC_INDICVALUEBIT | (colorRef & 0xFFFFFF)));
    const qint32 total = charCount();
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const long bytes = SendScintilla(SCI_GETLENGTH);
    // The line last converted in, kept because a hit usually ends on the line it starts on.
    // In a line whose characters are all one byte (most listings), bytes and characters differ
    // by the line's start alone.
    long line = -1, lineChar = 0, lineByte = 0, nextChar = 0;
    bool oneByteChars = false;
    const auto toByte = [&](qint32 pos) -> long {
        if (line < 0 || pos < lineChar || pos >= nextChar) {
            line = SendScintilla(SCI_LINEFROMINDEXPOSITION, long(pos), Utf16Index);
            lineChar = SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, Utf16Index);
            lineByte = SendScintilla(SCI_POSITIONFROMLINE, line);
            const bool last = line + 1 >= lines;
            nextChar = last ? long(total) + 1 : SendScintilla(SCI_INDEXPOSITIONFROMLINE, line + 1, Utf16Index);
            const long nextByte = last ? bytes : SendScintilla(SCI_POSITIONFROMLINE, line + 1);
            oneByteChars = nextByte - lineByte == (last ? long(total) : nextChar) - lineChar;
        }
        if (oneByteChars || pos == lineChar)
            return lineByte + (pos - lineChar);
        return long(byteFromChar(pos));
    };
    // Scintilla asks for a repaint of every range it colours; one repaint at the end will do.
    viewport()->setUpdatesEnabled(false);
    for (const qint32 s : starts) {
        if (s < 0 || s >= total)
            continue;
        const long from = toByte(s);
        const long to = toByte(qint32(qMin<qint64>(qint64(s) + length, total)));
        SendScintilla(clear ? SCI_INDICATORCLEARRANGE : SCI_INDICATORFILLRANGE, from, to - from);
    }
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    RichTextAccessible::attributesChanged(this);
}

void RichTextBox::clearColours()
{
    SendScintilla(SCI_SETINDICATORCURRENT, HitIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
    RichTextAccessible::attributesChanged(this);
}

qint64 RichTextBox::colourAt(qint32 pos, qint32 *start, qint32 *end) const
{
    const long b = long(byteFromChar(pos));
    const long value = SendScintilla(SCI_INDICATORVALUEAT, HitIndicator, b);
    long from = SendScintilla(SCI_INDICATORSTART, HitIndicator, b);
    long to = SendScintilla(SCI_INDICATOREND, HitIndicator, b);
    if (to <= b) {
        // With no hit left, Scintilla drops the indicator's runs: one default run.
        from = 0;
        to = SendScintilla(SCI_GETLENGTH);
    }
    if (start)
        *start = charFromByte(from);
    if (end)
        *end = charFromByte(to);
    return value == 0 ? -1 : qint64(value & 0xFFFFFF);
}

void RichTextBox::setHideSelection(bool hide)
{
    hideSelection_ = hide;
    updateSelectionVisibility();
}

void RichTextBox::updateSelectionVisibility()
{
    SendScintilla(SCI_HIDESELECTION, long(hideSelection_ && !hasFocus()));
}

void RichTextBox::setRightMargin(float twips)
{
    // The program sets the margin far beyond any window width; a view that never wraps keeps
    // one screen line per listing line, which the line queries rely on.
    rightMargin_ = twips;
}

void RichTextBox::setFont(const QFont &font)
{
    QWidget::setFont(font);
    applyFont();   // also when the font was already the widget's: the styles may still differ
}

void RichTextBox::applyFont()
{
    const QFont f = font();
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF();
    applyingFont_ = true;
    SendScintilla(SCI_STYLESETFONT, long(STYLE_DEFAULT), f.family().toUtf8().constData());
    SendScintilla(SCI_STYLESETSIZEFRACTIONAL, long(STYLE_DEFAULT), long(points * double(SC_FONT_SIZE_MULTIPLIER)));
    // A negative weight is QScintilla's way of passing Qt's own weight through.
    SendScintilla(SCI_STYLESETWEIGHT, long(STYLE_DEFAULT), -long(f.weight()));
    SendScintilla(SCI_STYLESETITALIC, long(STYLE_DEFAULT), long(f.italic()));
    SendScintilla(SCI_STYLESETUNDERLINE, long(STYLE_DEFAULT), long(f.underline()));
    SendScintilla(SCI_STYLECLEARALL);
    applyingFont_ = false;
}

void RichTextBox::applyPalette()
{
    const QPalette pal = palette();
    SendScintilla(SCI_STYLESETBACK, long(STYLE_DEFAULT), sciColour(pal.color(QPalette::Active, QPalette::Base)));
    SendScintilla(SCI_STYLESETFORE, long(STYLE_DEFAULT), sciColour(pal.color(QPalette::Active, QPalette::Text)));
    SendScintilla(SCI_SETSELBACK, 1L, sciColour(pal.color(QPalette::Active, QPalette::Highlight)));
    SendScintilla(SCI_SETSELFORE, 1L, sciColour(pal.color(QPalette::Active, QPalette::HighlightedText)));
    SendScintilla(SCI_SETCARETFORE, sciColour(pal.color(QPalette::Active, QPalette::Text)));
    SendScintilla(SCI_STYLECLEARALL);
}

void RichTextBox::changeEvent(QEvent *e)
{
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::FontChange && !applyingFont_)
        applyFont();
    else if (e->type() == QEvent::PaletteChange)
        applyPalette();
}

qint32 RichTextBox::lineCount() const
{
    return qint32(SendScintilla(SCI_GETLINECOUNT));
}

qint32 RichTextBox::lineFromChar(qint32 pos) const
{
    return qint32(SendScintilla(SCI_LINEFROMINDEXPOSITION, long(qBound(0, pos, charCount())), Utf16Index));
}

qint32 RichTextBox::lineIndex(qint32 line) const
{
    if (line < 0 || line >= lineCount())
        return -1;
    return qint32(SendScintilla(SCI_INDEXPOSITIONFROMLINE, long(line), Utf16Index));
}

qint32 RichTextBox::lineLength(qint32 pos) const
{
    const long line = lineFromChar(pos);
    return qint32(SendScintilla(SCI_COUNTCODEUNITS, SendScintilla(SCI_POSITIONFROMLINE, line),
                                SendScintilla(SCI_GETLINEENDPOSITION, line)));
}

QString RichTextBox::lineText(qint32 line) const
{
    if (line < 0 || line >= lineCount())
        return QString();
    const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line));
    const long len = SendScintilla(SCI_GETLINEENDPOSITION, long(line)) - start;
    if (len <= 0)
        return QString();
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, len));
    return QString::fromUtf8(p, len);
}

QString RichTextBox::textBetween(qint32 start, qint32 end) const
{
    const qsizetype from = byteFromChar(start);
    const qsizetype to = byteFromChar(end);
    if (to <= from)
        return QString();
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, long(from), long(to - from)));
    return QString::fromUtf8(p, to - from);
}

qint32 RichTextBox::firstVisibleLine() const
{
    return qint32(SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE)));
}

int RichTextBox::formatRectHeightPx() const
{
    return viewport()->height();
}

QPoint RichTextBox::caretPoint() const
{
    const long pos = long(SendScintilla(SCI_GETCURRENTPOS));
    const long line = long(SendScintilla(SCI_LINEFROMPOSITION, pos));
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos)) + int(SendScintilla(SCI_TEXTHEIGHT, line));
    return viewport()->mapTo(this, QPoint(x, y));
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
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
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

    const bool tabKey = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    if (tabKey && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Tab moves along the window's tab order, as in the program's other controls.
        QWidget::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        e->accept();
        return;
    }

    const bool farReaching = e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
    const EditWindow before = snapshot(farReaching);
    if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::ControlModifier) {
        if (!isReadOnly())
            replaceSelectedText(QStringLiteral("\t"));
        e->accept();
    } else {
        QsciScintilla::keyPressEvent(e);
    }
    reportEdit(before);
    onUpdateUi(SC_UPDATE_SELECTION);   // the caret now, not at the next paint
}

void RichTextBox::inputMethodEvent(QInputMethodEvent *e)
{
    const EditWindow before = snapshot(false);
    QsciScintilla::inputMethodEvent(e);
    reportEdit(before);
    onUpdateUi(SC_UPDATE_SELECTION);
}

void RichTextBox::mousePressEvent(QMouseEvent *e)
{
    emit mouseDown(e->button(), e->modifiers(), e->position().toPoint());
    // A right press belongs to the program's pop-up menu and leaves the caret alone.
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    QsciScintilla::mousePressEvent(e);
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QsciScintilla::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit dblClicked();
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
}

QMimeData *RichTextBox::toMimeData(const QByteArray &text, bool rectangular) const
{
    QByteArray lf = text;
    lf.replace("\r\n", "\n");
    return QsciScintilla::toMimeData(lf, rectangular);
}

void RichTextBox::focusInEvent(QFocusEvent *e)
{
    QsciScintilla::focusInEvent(e);
    updateSelectionVisibility();
}

void RichTextBox::focusOutEvent(QFocusEvent *e)
{
    QsciScintilla::focusOutEvent(e);
    updateSelectionVisibility();
}

// Accessibility events. Scintilla's change reports are off (see the constructor), so an edit by
// the keyboard is found by comparing the lines around the selection before and after the key:
// a few lines, whatever the size of the text. Undo and redo may change any part, so for them the
// whole text is compared. None of it is done while nobody listens.

RichTextBox::EditWindow RichTextBox::snapshot(bool wholeText) const
{
    EditWindow w;
    if (!RichTextAccessible::listening())
        return w;   // no lines: no report
    w.lineCountBefore = lineCount();
    if (wholeText) {
        w.firstLine = 0;
        w.lines = w.lineCountBefore;
    } else {
        const long first = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETSELECTIONSTART));
        const long last = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETSELECTIONEND));
        w.firstLine = qint32(qMax(0L, first - 1));
        w.lines = qint32(qMin(long(w.lineCountBefore) - 1, last + 1)) - w.firstLine + 1;
    }
    w.startChar = lineIndex(w.firstLine);
    const qint32 endLine = w.firstLine + w.lines;
    w.text = textBetween(w.startChar, endLine < w.lineCountBefore ? lineIndex(endLine) : charCount());
    return w;
}

void RichTextBox::reportEdit(const EditWindow &before)
{
    if (before.lines == 0)
        return;
    const qint32 count = lineCount();
    const qint32 endLine = qMin(count, qMax(before.firstLine + 1, before.firstLine + before.lines + count - before.lineCountBefore));
    const QString after = textBetween(lineIndex(before.firstLine), endLine < count ? lineIndex(endLine) : charCount());
    if (after == before.text)
        return;
    const QString &old = before.text;
    qsizetype head = 0;
    while (head < old.size() && head < after.size() && old[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < after.size() - head
           && old[old.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const QString removed = old.mid(head, old.size() - head - tail);
    const QString inserted = after.mid(head, after.size() - head - tail);
    const int at = int(before.startChar + head);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent ev(this, at, inserted);
        RichTextAccessible::notify(&ev);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent ev(this, at, removed);
        RichTextAccessible::notify(&ev);
    } else {
        QAccessibleTextUpdateEvent ev(this, at, removed, inserted);
        RichTextAccessible::notify(&ev);
    }
}

void RichTextBox::onUpdateUi(int updated)
{
    if (!(updated & SC_UPDATE_SELECTION) || !RichTextAccessible::listening())
        return;
    const qint32 caret = charFromByte(SendScintilla(SCI_GETCURRENTPOS));
    if (caret != reportedCaret_) {
        reportedCaret_ = caret;
        QAccessibleTextCursorEvent ev(this, caret);
        RichTextAccessible::notify(&ev);
    }
    const qint32 start = selStart();
    const qint32 end = selEnd();
    if (start != end || reportedSelection_) {
        reportedSelection_ = start != end;
        QAccessibleTextSelectionEvent ev(this, start, end);
        ev.setCursorPosition(caret);
        RichTextAccessible::notify(&ev);
    }
}

} // namespace view
