#pragma once
// Thin subclasses of Qt widgets, only where a control must behave as the program expects
// and Qt's own does not.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace inherited {

// The spare text that several controls carry for the program's own use.
struct Tagged {
    QString Tag;
};

// A push button whose background colour is a readable and settable 0x00BBGGRR value.
class ColorButton : public QPushButton {
public:
    ColorButton(const QString &caption, QWidget *parent);
    quint32 backColor() const { return back_; }
    void setBackColor(quint32 ref);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    quint32 back_ = 0xE0E0E0;
};

// A check box that reports every mouse press, whatever the button, before it acts on it.
class PressCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    int value() const; // 0 unticked, 1 ticked, 2 greyed
    void setValue(int v); // throws for anything else

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *e) override;
};

// A list that reports a mouse release, whatever the button, and Return or space (the keyboard's
// way to choose its selected row), and keeps a Tag.
class ReleaseListBox : public QListWidget, public Tagged {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    // Rows are kept in ascending text order, as a sorted list box keeps them.
    void addSorted(const QString &text);
    void addSortedBatch(QStringList texts);

signals:
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void chosenByKey();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
};

// The hit list: a combo box that is never shown, so it is kept as what it holds, not as a
// widget. A hidden widget would still be an object of the window for assistive tools, and its
// index changes would be announced as its own (on Windows, a nameless combo box saying "11").
// Setting the index always raises its click, also for the same index, and fails when the index
// is out of range. Its items are numbers (the search's hit positions), kept as numbers and
// written out only when read, since there may be one per hit (four bytes each, not a string).
class ClickCombo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void clearItems();
    void setItems(QList<qint32> items);
    int listCount() const { return int(items_.size()); }
    QString itemText(int i) const;
    // -1 when no item is current, as after clearItems() and setItems().
    int listIndex() const { return index_; }
    void setListIndex(int i);

signals:
    void click();

private:
    QList<qint32> items_;
    int index_ = -1;
};

// A label that sizes itself to its caption.
class AutoLabel : public QLabel, public Tagged {
public:
    using QLabel::QLabel;
    void setCaption(const QString &text);
};

class TaggedScrollBar : public QScrollBar, public Tagged {
public:
    using QScrollBar::QScrollBar;
};

// The hit stepper: a scroll bar whose arrows step through the search's hits, its own value going
// back to the middle after every step. It is told which hit is current, which is what it says to
// assistive tools as its value (accessibility/stepper_accessible.h).
class HitStepper : public TaggedScrollBar {
    Q_OBJECT
public:
    using TaggedScrollBar::TaggedScrollBar;
    // `hit` counts from 1; 0 when there is none.
    void setCurrentHit(int hit, int count)
    {
        hit_ = hit;
        count_ = count;
    }
    int currentHit() const { return hit_; }
    int hitCount() const { return count_; }

private:
    int hit_ = 0;
    int count_ = 0;
};

class TaggedLineEdit : public QLineEdit, public Tagged {
public:
    using QLineEdit::QLineEdit;
};

} // namespace inherited
