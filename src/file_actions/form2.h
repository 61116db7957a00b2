#pragma once
#include "platform/controls.h"

#include <QWidget>

class Form1;

// Sizes of the rename dialog in twips, from the text's length and the design values.
struct RenameDialogSizes {
    float textWidth;
    float outerWidth;
    float buttonLeft;
    float left;
};
RenameDialogSizes renameDialogSizes(qsizetype chars, float buttonWidth, float textLeft, float screenWidth);

// The rename dialog: modeless, no owner, a tool-window frame, one text box holding the path.
class Form2 : public QWidget {
public:
    explicit Form2(Form1 *main);

    platform::TaggedLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;

    void Form_Load();
    void Command1_Click();
    void Text1_Change();
    void Text1_KeyDown(int keyCode, Qt::KeyboardModifiers shift);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    Form1 *main_;
};
