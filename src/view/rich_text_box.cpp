#include "view/rich_text_box.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QStringDecoder>
#include "text/line_ends.h"
#include "inherited/key_codes.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QKeySequence>

namespace view {

namespace {

using Sci = QsciScintillaBase;

// The one indicator that carries the hit colours: each run's value holds its own colour.
constexpr int HitIndicator = Sci::INDIC_CONTAINER;

long sciColour(const QColor &c)
{
    return long(c.red()) | long(c.green()) << 8 | long(c.blue()) << 16;
}

} // namespace

RichTextBox::RichTextBox(QWidget *parent) : QsciScintilla(parent)
{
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
    positions_.keepIndex();

    const long margins = SendScintilla(SCI_GETMARGINS);
    for (long m = 0; m < margins; ++m)
        SendScintilla(SCI_SETMARGINWIDTHN, m, 0L);
    SendScintilla(SCI_SETWRAPMODE, long(SC_WRAP_NONE));
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);

    // The program's own pop-up menu replaces the view's.
    // Context menu events still come: Windows reports Shift+F10 and the Menu key as one
    // (WM_CONTEXTMENU), not as the key press.
    SendScintilla(SCI_USEPOPUP, long(SC_POPUP_NEVER));
    // Ctrl+L is the window's "Vai alla cartella…", not the editor's "cut the line".
    if (QsciCommand *cutLine = standardCommands()->boundTo((Qt::CTRL | Qt::Key_L).toCombined()))
        cutLine->setKey(0);

    SendScintilla(SCI_INDICSETSTYLE, HitIndicator, long(INDIC_TEXTFORE));
    // QScintilla's name for Scintilla's "value gives the foreground colour" flag.
    SendScintilla(SCI_INDICSETFLAGS, HitIndicator, long(SC_INDICFLAG_VALUEBEFORE));

    applyPalette();
    applyFont();
    setHideSelection(true);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &RichTextBox::onUpdateUi);
}

namespace {

// The view's UTF-8 as text, every character kept: QString::fromUtf8 drops a U+FEFF standing
// first, which a file's name may begin with.
QString viewText(const char *p, qsizetype length)
{
    QStringDecoder decode(QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(p, length));
}

} // namespace

RichTextBox::~RichTextBox()
{
    // The base classes' destructors run after this object is gone: no report may reach it.
    disconnect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &RichTextBox::onUpdateUi);
}

QString RichTextBox::text() const
{
    const long len = long(positions_.byteCount());
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return viewText(p, len);
}

void RichTextBox::setText(const QString &text)
{
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    Writer writer(*this, bytes);
    // By pieces: no UTF-8 copy of a big listing next to the listing itself.
    constexpr qsizetype Piece = 1 << 16;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype len = qMin(Piece, text.size() - from);
        if (from + len < text.size() && text.at(from + len - 1).isHighSurrogate())
            --len; // a pair stays whole
        writer.append(QStringView(text).mid(from, len));
        from += len;
    }
}

RichTextBox::Writer::Writer(RichTextBox &box, qsizetype sizeHint) : box_(box), old_(box.reporter_.beforeReplacing())
{
    // A whole new listing is not an edit to undo, and recording it would keep the old text.
    box_.SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    box_.SendScintilla(SCI_CLEARALL);
    // The room is taken at once rather than grown step by step, each step a copy.
    box_.SendScintilla(SCI_ALLOCATE, long(sizeHint) + 1);
}

void RichTextBox::Writer::append(QStringView piece)
{
    const QByteArray bytes = piece.toUtf8();
    box_.SendScintilla(SCI_APPENDTEXT, long(bytes.size()), bytes.constData());
}

RichTextBox::Writer::~Writer()
{
    box_.SendScintilla(SCI_EMPTYUNDOBUFFER);
    box_.SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    box_.SendScintilla(SCI_GOTOPOS, 0L);
    if (old_)
        box_.reporter_.replaced(old_, box_.text());
}

qint32 RichTextBox::charCount() const
{
    return positions_.charCount();
}

qint32 RichTextBox::selStart() const
{
    return positions_.charFromByte(SendScintilla(SCI_GETSELECTIONSTART));
}

void RichTextBox::setSelStart(qint32 pos)
{
    SendScintilla(SCI_GOTOPOS, long(positions_.byteFromChar(pos)));
}

qint32 RichTextBox::selLength() const
{
    return selEnd() - selStart();
}

void RichTextBox::setSelLength(qint32 len)
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const qint32 startChar = positions_.charFromByte(start);
    const qint64 end = qMin<qint64>(qint64(startChar) + qMax(0, len), charCount());
    SendScintilla(SCI_SETSEL, start, long(positions_.byteFromChar(qint32(end))));
}

qint32 RichTextBox::selEnd() const
{
    return positions_.charFromByte(SendScintilla(SCI_GETSELECTIONEND));
}

qint32 RichTextBox::caret() const
{
    return positions_.charFromByte(SendScintilla(SCI_GETCURRENTPOS));
}

bool RichTextBox::hasSelection() const
{
    return !SendScintilla(SCI_GETSELECTIONEMPTY);
}

void RichTextBox::selectRange(qint32 anchor, qint32 caret)
{
    SendScintilla(SCI_SETSEL, long(positions_.byteFromChar(anchor)), long(positions_.byteFromChar(caret)));
}

void RichTextBox::collapseSelection()
{
    SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_GETCURRENTPOS));
}

QString RichTextBox::selText() const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long len = SendScintilla(SCI_GETSELECTIONEND) - start;
    if (len <= 0)
        return QString();
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, len));
    return viewText(p, len);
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
    reporter_.coloursChanged();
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
    Positions::Run run(positions_);
    // Scintilla asks for a repaint of every range it colours; one repaint at the end will do.
    viewport()->setUpdatesEnabled(false);
    for (const qint32 s : starts) {
        if (s < 0 || s >= total)
            continue;
        const long from = long(run.byteFromChar(s));
        const long to = long(run.byteFromChar(qint32(qMin<qint64>(qint64(s) + length, total))));
        SendScintilla(clear ? SCI_INDICATORCLEARRANGE : SCI_INDICATORFILLRANGE, from, to - from);
    }
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
    reporter_.coloursChanged();
}

void RichTextBox::clearColours()
{
    SendScintilla(SCI_SETINDICATORCURRENT, HitIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, long(positions_.byteCount()));
    reporter_.coloursChanged();
}

qint64 RichTextBox::colourAt(qint32 pos, qint32 *start, qint32 *end) const
{
    const long b = long(positions_.byteFromChar(pos));
    const long value = SendScintilla(SCI_INDICATORVALUEAT, HitIndicator, b);
    long from = SendScintilla(SCI_INDICATORSTART, HitIndicator, b);
    long to = SendScintilla(SCI_INDICATOREND, HitIndicator, b);
    if (to <= b) {
        // With no hit left, Scintilla drops the indicator's runs: one default run.
        from = 0;
        to = long(positions_.byteCount());
    }
    if (start)
        *start = positions_.charFromByte(from);
    if (end)
        *end = positions_.charFromByte(to);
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
    applyFont(); // also when the font was already the widget's: the styles may still differ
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
    return positions_.lineCount();
}

qint32 RichTextBox::lineFromChar(qint32 pos) const
{
    return positions_.lineFromChar(pos);
}

qint32 RichTextBox::lineIndex(qint32 line) const
{
    if (line < 0 || line >= lineCount())
        return -1;
    return positions_.lineStartChar(line);
}

qint32 RichTextBox::lineLength(qint32 pos) const
{
    return positions_.lineLength(lineFromChar(pos));
}

QString RichTextBox::lineText(qint32 line) const
{
    if (line < 0 || line >= lineCount())
        return QString();
    const long start = long(positions_.lineStartByte(line));
    const long len = long(positions_.lineEndByte(line)) - start;
    if (len <= 0)
        return QString();
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, len));
    return viewText(p, len);
}

QString RichTextBox::textBetween(qint32 start, qint32 end) const
{
    const qsizetype from = positions_.byteFromChar(start);
    const qsizetype to = positions_.byteFromChar(end);
    if (to <= from)
        return QString();
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, long(from), long(to - from)));
    return viewText(p, to - from);
}

void RichTextBox::replaceRange(qint32 start, qint32 end, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, long(positions_.byteFromChar(start)), long(positions_.byteFromChar(end)));
    SendScintilla(SCI_REPLACETARGET, long(bytes.size()), bytes.constData());
}

QRect RichTextBox::charRect(qint32 pos) const
{
    const long at = long(positions_.byteFromChar(pos));
    const long next = long(positions_.byteFromChar(pos + 1));
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, at));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, at));
    const qint32 line = positions_.lineFromByte(at);
    const int height = int(SendScintilla(SCI_TEXTHEIGHT, long(line)));
    int width = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, next)) - x;
    if (width <= 0 || positions_.lineFromByte(next) != line)
        width = 1; // a line break has no width of its own
    return QRect(x, y, width, height);
}

qint32 RichTextBox::charAt(QPoint point) const
{
    const long at = SendScintilla(SCI_CHARPOSITIONFROMPOINTCLOSE, long(point.x()), long(point.y()));
    return at < 0 ? -1 : positions_.charFromByte(at);
}

void RichTextBox::scrollToRange(qint32 start, qint32 end)
{
    // Scintilla gives its second position the priority.
    SendScintilla(SCI_SCROLLRANGE, long(positions_.byteFromChar(end)), long(positions_.byteFromChar(start)));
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
    const long line = positions_.lineFromByte(pos);
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos)) + int(SendScintilla(SCI_TEXTHEIGHT, line));
    return viewport()->mapTo(this, QPoint(x, y));
}

void RichTextBox::keyPressEvent(QKeyEvent *e)
{
    emit keyDown(inherited::keyCodeOf(e), e->modifiers());
    if (const int ch = inherited::charCodeOf(e); ch != 0)
        emit keyPressed(ch);

    const bool tabKey = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    if (tabKey && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Tab moves along the window's tab order, as in the program's other controls.
        QWidget::focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        e->accept();
        return;
    }

    const bool farReaching = e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
    const EditReporter::Window before = reporter_.before(farReaching);
    if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::ControlModifier) {
        if (!isReadOnly())
            replaceSelectedText(QStringLiteral("\t"));
        e->accept();
    } else {
        QsciScintilla::keyPressEvent(e);
    }
    reporter_.after(before);
    reporter_.selectionUpdated(); // the caret now, not at the next paint
}

void RichTextBox::inputMethodEvent(QInputMethodEvent *e)
{
    const EditReporter::Window before = reporter_.before(false);
    QsciScintilla::inputMethodEvent(e);
    reporter_.after(before);
    reporter_.selectionUpdated();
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
    // A right press has already been reported by mouseDown.
    e->accept();
    if (e->reason() == QContextMenuEvent::Keyboard)
        emit menuKey();
}

QMimeData *RichTextBox::toMimeData(const QByteArray &text, bool rectangular) const
{
    return QsciScintilla::toMimeData(text::toLf(text), rectangular);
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

void RichTextBox::onUpdateUi(int updated)
{
    if (updated & SC_UPDATE_SELECTION)
        reporter_.selectionUpdated();
}

} // namespace view
