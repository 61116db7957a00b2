// Word search: every hit coloured and counted, and the small scroll bar that steps through them.
#include "main_window/form1.h"
#include "inherited/guard.h"
#include "inherited/units.h"
#include "accessibility/announcer.h"
#include "view/rich_text_box.h"
#include "view/word_search.h"

void Form1::Command2_Click()
{
    // The hits of the last search are forgotten.
    Combo1->clearItems();
    // Everything black again; the caret after the first character, nothing selected. The hit
    // colours are no part of the text, so clearing them is no edit to undo.
    RichTextBox1->setHideSelection(true);
    RichTextBox1->clearColours();
    RichTextBox1->setSelStart(1);
    RichTextBox1->setHideSelection(false);
    // Colour and count the new hits.
    MarkWordHits(*RichTextBox1, Text2->text(), 255);
    // The result is shown far from the focus: a screen reader is told it, after the selection
    // the search made, which it speaks too.
    accessibility::Announcer::announce(this, Label2->text(), Label2);
}

void Form1::Text2_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode == 13)
        Command2_Click();
}

void Form1::MarkWordHits(view::RichTextBox &box, const QString &word, quint32 hitColor)
{
    // The hits are found in the view's own text, in the character positions the view takes,
    // and coloured in one pass.
    QList<qint32> hits = view::findHits(box, word);
    if (!hits.isEmpty()) {
        box.colourRanges(hits, qint32(word.size()), hitColor);
        // The last hit is selected until the first one is made current.
        box.setSelStart(hits.last());
        box.setSelLength(qint32(word.size()));
    }
    const bool found = !hits.isEmpty();
    const qsizetype count = hits.size();
    Combo1->setItems(std::move(hits));
    Label2->setCaption(QStringLiteral("La parola '") + Text2->text() + QStringLiteral("' è stata trovata ")
                       + QString::number(count) + QStringLiteral(" volte"));
    Label2->Tag = Label2->text();
    inherited::setLeftTwips(
        Label2, inherited::leftTwips(&box) + (inherited::widthTwips(&box) - inherited::widthTwips(Label2)) / 2);
    if (found) {
        VScroll1->show();
        Combo1->setListIndex(0);
    } else {
        VScroll1->setCurrentHit(0, 0);
        VScroll1->hide();
    }
}

void Form1::Combo1_Click()
{
    const qint32 pos = Combo1->itemText(Combo1->listIndex()).toInt();
    RichTextBox1->setSelStart(pos);
    RichTextBox1->setSelLength(qint32(Text2->text().size()));
    Label2->setCaption(Label2->Tag + QStringLiteral(" => ") + QString::number(Combo1->listIndex() + 1));
    VScroll1->setCurrentHit(Combo1->listIndex() + 1, Combo1->listCount());
}

void Form1::VScroll1_Change()
{
    // An arrow steps to the next or the previous hit, wrapping around at both ends; the bar
    // goes back to its middle at once, so that every click is a step.
    const int tag = VScroll1->Tag.toInt();
    const int value = VScroll1->value();
    if (tag != value) {
        const int count = Combo1->listCount();
        const int cur = Combo1->listIndex();
        int next = tag > value ? (cur == 0 ? count - 1 : cur - 1) : cur + 1;
        if (next < 0 || next >= count)
            next = 0;
        if (count > 0) {
            Combo1->setListIndex(next);
            accessibility::Announcer::announce(this, Label2->text(), Label2);
        }
    }
    VScroll1->setValue(1);
}
