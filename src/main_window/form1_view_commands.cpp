// The listing view's mouse and key commands, and the editing entries of its pop-up menu.
#include "main_window/form1.h"
#include "view/rich_text_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {
constexpr int KeyF1 = 112;
constexpr int KeyF10 = 121;
constexpr int KeyMenu = 93;
constexpr int CtrlC = 3;
} // namespace

void Form1::applyViewMenuRules()
{
    // With extensions hidden a line names no file exactly: open and rename are not offered.
    AprFil->setVisible(!ExtHidden);
    rinomina->setVisible(!ExtHidden);
}

void Form1::RichTextBox1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos)
{
    applyViewMenuRules();
    if (button == Qt::RightButton)
        testo->popup(RichTextBox1->viewport()->mapToGlobal(pos));
}

void Form1::popUpViewMenu(QPoint globalPos)
{
    // The keyboard's way to the pop-up menu: the same entries and rules as a right press. One
    // press may come both as the key and as the system's context menu request: one menu.
    if (testo->isVisible())
        return;
    applyViewMenuRules();
    testo->popup(globalPos);
}

void Form1::RichTextBox1_DblClick()
{
    if (!ExtHidden)
        AprFil_Click();
}

void Form1::RichTextBox1_KeyDown(int keyCode, Qt::KeyboardModifiers shift)
{
    if (keyCode == KeyF1) // with any modifiers
        CerEv_Click();
    else if (keyCode == KeyMenu || (keyCode == KeyF10 && shift == Qt::ShiftModifier))
        popUpViewMenu(RichTextBox1->mapToGlobal(RichTextBox1->caretPoint()));
}

void Form1::RichTextBox1_KeyPress(int charCode)
{
    if (charCode == CtrlC && RichTextBox1->selLength() == 0) // with nothing selected
        CoFi_Click();
}

void Form1::sendKeyToView(int key)
{
    // Queued, like typed keys: the view handles them after the menu command has returned,
    // through the same handlers as a typed Ctrl+key.
    const QString text(QChar(key - Qt::Key_A + 1));
    QCoreApplication::postEvent(RichTextBox1, new QKeyEvent(QEvent::KeyPress, key, Qt::ControlModifier, text));
    QCoreApplication::postEvent(RichTextBox1, new QKeyEvent(QEvent::KeyRelease, key, Qt::ControlModifier, text));
}

void Form1::Stutto_Click()
{
    RichTextBox1->setFocus();
    sendKeyToView(Qt::Key_A);
}

void Form1::Copia_Click()
{
    RichTextBox1->setFocus();
    sendKeyToView(Qt::Key_C);
}

void Form1::Incolla_Click()
{
    RichTextBox1->setFocus();
    sendKeyToView(Qt::Key_V);
}
