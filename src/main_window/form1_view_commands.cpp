// The listing view's mouse and key commands, and the editing entries of its pop-up menu.
#include "main_window/form1.h"
#include "view/rich_text_box.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

void Form1::RichTextBox1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos)
{
    AprFil->setVisible(!ExtHidden);
    rinomina->setVisible(!ExtHidden);
    if (button == Qt::RightButton)
        testo->popup(RichTextBox1->viewport()->mapToGlobal(pos));
}

void Form1::RichTextBox1_DblClick()
{
    if (!ExtHidden)
        AprFil_Click();
}

void Form1::RichTextBox1_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode == 112)   // F1, with any modifiers
        CerEv_Click();
}

void Form1::RichTextBox1_KeyPress(int charCode)
{
    if (charCode == 3 && RichTextBox1->selLength() == 0)   // Ctrl+C with nothing selected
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
