/*
 * Qt controls with the behaviour the window relies on: a button that paints its own background
 * colour, a check box whose state is an integer 0 to 2, a list box kept in sorted order that
 * reports button releases, a combo box over a string list model whose index change says click(),
 * and a label sized to its text. Values out of range throw error 380.
 */
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace platform {

namespace {
// Case-insensitive order, with ties broken case-sensitively so that no two different texts compare
// equal: "Abc" sorts before "abc", as 'A' is below 'a'.
bool sortedBefore(const QString &a, const QString &b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}
} // namespace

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
    // The inside is filled again, inset by two pixels, so that the face colour covers whatever
    // fill the bevel drew; only its edges stay.
    p.fillRect(rect().adjusted(2, 2, -2, -2), face);
    style()->drawControl(QStyle::CE_PushButtonLabel, &opt, &p, this);
}

int PressCheckBox::value() const
{
    // 0 is unchecked, 1 checked, 2 partly checked; setValue() takes the same numbers.
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void PressCheckBox::setValue(int v)
{
    if (v < 0 || v > 2)
        throw DvfError(380, QStringLiteral("Valore della proprietà non valido"));
    setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

void PressCheckBox::mousePressEvent(QMouseEvent *e)
{
    emit mouseDown(e->button(), e->modifiers(), e->position().toPoint());
    QCheckBox::mousePressEvent(e);
}

void ReleaseListBox::addSorted(const QString &text)
{
    int lo = 0, hi = count();
    // Binary search for the first row not sorted before `text`; it assumes the rows are already in
    // sortedBefore order, and a duplicate goes above its equal.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (sortedBefore(item(mid)->text(), text))
            lo = mid + 1;
        else
            hi = mid;
    }
    insertItem(lo, text);
}

void ReleaseListBox::addSortedBatch(QStringList texts)
{
    // An empty list is sorted once and filled in one call; otherwise each text costs a search and
    // an insert.
    if (count() == 0) {
        std::sort(texts.begin(), texts.end(), sortedBefore);
        addItems(texts);
        return;
    }
    for (const QString &t : texts)
        addSorted(t);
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

ClickCombo::ClickCombo(QWidget *parent) : QComboBox(parent), model_(new QStringListModel(this))
{
    setModel(model_);
}

void ClickCombo::clearItems()
{
    model_->setStringList({});
}

void ClickCombo::setItems(QStringList items)
{
    const QSignalBlocker block(this);
    model_->setStringList(std::move(items));
}

QString ClickCombo::itemText(int i) const
{
    return model_->data(model_->index(i), Qt::DisplayRole).toString();
}

void ClickCombo::setListIndex(int i)
{
    if (i < 0 || i >= listCount())
        throw DvfError(380, QStringLiteral("Valore della proprietà non valido"));
    {
        // Signals are held while the index moves, so that the only one said is click(), even when
        // the index was already `i`.
        const QSignalBlocker block(this);
        setCurrentIndex(i);
    }
    emit click();
}

void AutoLabel::setCaption(const QString &text)
{
    setText(text);
    adjustSize();
}

} // namespace platform
