#include "inherited/controls.h"
#include "text/collation.h"
#include "inherited/accessibility_events.h"
#include "inherited/errors.h"
#include "inherited/units.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace inherited {

ColorButton::ColorButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

void ColorButton::setBackColor(quint32 ref)
{
    back_ = ref;
    update();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    // The background colour is the button's state the user must see (the refresh signal
    // blinks it), so it is painted here whatever the style would do with a palette.
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QColor face = colorFromRef(back_);
    opt.palette.setColor(QPalette::Button, face);
    p.fillRect(rect(), face);
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    p.fillRect(rect().adjusted(2, 2, -2, -2), face);
    style()->drawControl(QStyle::CE_PushButtonLabel, &opt, &p, this);
}

int PressCheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void PressCheckBox::setValue(int v)
{
    if (v < 0 || v > 2)
        inherited::raise(err::InvalidPropertyValue);
    setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

void PressCheckBox::mousePressEvent(QMouseEvent *e)
{
    emit mouseDown(e->button(), e->modifiers(), e->position().toPoint());
    QCheckBox::mousePressEvent(e);
}

namespace {

// A row and its collation key, so that each text meets the collator once.
struct KeyedRow {
    text::NameKey key;
    QString text;
    QByteArray utf8; // decides between rows the collation finds equal (".txt", ".TXT")
};

KeyedRow keyedRow(const text::NameCollator &collator, QString text)
{
    text::NameKey key = collator.key(text);
    QByteArray utf8 = text.toUtf8();
    return {std::move(key), std::move(text), std::move(utf8)};
}

bool rowBefore(const KeyedRow &a, const KeyedRow &b)
{
    if (const int c = a.key.compare(b.key))
        return c < 0;
    return a.utf8 < b.utf8;
}

} // namespace

void ReleaseListBox::addSorted(const QString &text)
{
    addSortedBatch({text});
}

void ReleaseListBox::addSortedBatch(QStringList texts)
{
    // The rows keep the order the names are listed in (text/collation.h); " Non filtrare"
    // stays first because a blank comes before every "." in that collation.
    const text::NameCollator collator;
    std::vector<KeyedRow> rows;
    if (count() == 0) {
        // A whole list at once (a folder may hold many thousands of extensions): one sort.
        rows.reserve(size_t(texts.size()));
        for (QString &t : texts)
            rows.push_back(keyedRow(collator, std::move(t)));
        std::sort(rows.begin(), rows.end(), rowBefore);
        QStringList sorted;
        sorted.reserve(qsizetype(rows.size()));
        for (KeyedRow &row : rows)
            sorted.append(std::move(row.text));
        addItems(sorted);
        return;
    }
    rows.reserve(size_t(count()));
    for (int r = 0; r < count(); ++r)
        rows.push_back(keyedRow(collator, item(r)->text()));
    for (QString &t : texts) {
        KeyedRow row = keyedRow(collator, std::move(t));
        const auto at = std::upper_bound(rows.begin(), rows.end(), row, rowBefore);
        insertItem(int(at - rows.begin()), row.text);
        rows.insert(at, std::move(row));
    }
}

void ReleaseListBox::mousePressEvent(QMouseEvent *e)
{
    // Only the left button picks a row; the release of any button applies the row selected.
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    QListWidget::mousePressEvent(e);
}

void ReleaseListBox::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidget::mouseReleaseEvent(e);
    emit mouseUp(e->button(), e->modifiers(), e->position().toPoint());
}

void ReleaseListBox::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    const bool choose = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (!choose) {
        QListWidget::keyPressEvent(e); // the arrows and the rest only move
        return;
    }
    // Not through Qt's handler: space there also searches for a row starting with a blank,
    // which is " Non filtrare".
    if (QListWidgetItem *current = currentItem())
        current->setSelected(true);
    e->accept();
    if (!e->isAutoRepeat())
        emit chosenByKey();
}

void ReleaseListBox::focusInEvent(QFocusEvent *e)
{
    QListWidget::focusInEvent(e);
    if (!accessibilityListening())
        return;
    // Qt names only the list when it takes the focus, and its current row only when the row
    // moves; the row is told as the focused item just after the list's own focus event, which
    // Qt sends once this handler has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!hasFocus() || currentRow() < 0)
                return;
            QAccessibleEvent ev(this, QAccessible::Focus);
            ev.setChild(currentRow());
            notifyAccessibility(&ev);
        },
        Qt::QueuedConnection);
}

void ClickCombo::clearItems()
{
    items_.clear();
    index_ = -1;
}

void ClickCombo::setItems(QList<qint32> items)
{
    items_ = std::move(items);
    index_ = -1;
}

QString ClickCombo::itemText(int i) const
{
    return i >= 0 && i < items_.size() ? QString::number(items_.at(i)) : QString();
}

void ClickCombo::setListIndex(int i)
{
    if (i < 0 || i >= listCount())
        inherited::raise(err::InvalidPropertyValue);
    index_ = i;
    emit click();
}

void AutoLabel::setCaption(const QString &text)
{
    setText(text);
    adjustSize();
}

} // namespace inherited
