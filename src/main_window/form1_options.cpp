// The listing options with their refresh signal, and the extension filter.
#include "main_window/form1.h"

#include <QTimer>

void Form1::Check2_MouseDown(int, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    Timer2->start();
    KeepExtList = false;
}

void Form1::Timer2_Timer()
{
    Command1->setBackColor(Command1->backColor() == RefreshRestColor ? RefreshSignalColor : RefreshRestColor);
}

void Form1::Command1_Click()
{
    Timer2->stop();
    Command1->setBackColor(RefreshRestColor);
    Dravina();
}

void Form1::List1_MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)
{
    const int index = List1->currentRow();
    if (index < 0)
        return; // nothing selected (an emptied list): nothing to apply
    List1->Tag = index == 0 ? QString() : List1->item(index)->text();
    KeepExtList = true;
    Dravina();
}
