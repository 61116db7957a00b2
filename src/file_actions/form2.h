#pragma once
#include "app/wait_dialog.h"
#include "background/may_hang.h"
#include "file_actions/move_job.h"
#include "inherited/controls.h"

#include <QPointer>
#include <QProgressDialog>
#include <memory>

#include <QWidget>

// Sizes of the rename dialog in twips, from the text's length and the design values.
struct RenameDialogSizes {
    float textWidth;
    float outerWidth;
    float buttonLeft;
    float left;
};
RenameDialogSizes renameDialogSizes(qsizetype chars, float buttonWidth, float textLeft, float screenWidth);

// The bytes of the path typed in the rename box, which shows the source path as text (bytes
// that are not UTF-8 and control characters read as U+FFFD there). What the user left as it
// was at the start and at the end keeps the source's own bytes, so renaming "caf\xE9.txt" to
// "caf\xE9.doc" changes only the extension; what was typed is UTF-8.
QByteArray renameTargetBytes(const QByteArray &source, const QString &shownSource, const QString &typed);

// The rename dialog: modeless, no owner, a tool-window frame, one text box holding the path.
class Form2 : public QWidget {
    Q_OBJECT
public:
    // Takes its icon and font from `mainWindow`, which it neither owns nor calls.
    explicit Form2(const QWidget *mainWindow);

    inherited::TaggedLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    // The exact bytes of the file being renamed; Text1's Tag is its path as shown.
    QByteArray SourcePath;

    void Form_Load();
    void Command1_Click();
    void Text1_Change();
    void Text1_KeyDown(int keyCode, Qt::KeyboardModifiers shift);

    // A move across file systems is running: the dialog waits for it, and so does the window.
    bool moving() const { return move_ != nullptr; }
    file_actions::MoveJob *moveJob() const { return move_; }
    // Stops a running move without waiting: what it copied is removed on the move's own thread and
    // the source stays, unless the copy already has its new name. Nothing more is reported.
    void stopMove();
    // For the tests: the next move waits after its first piece until its job is resumed.
    bool pauseNextMove = false;
    // How long a rename waits for a file system before it shows that it waits, and gives up.
    void setWaits(const background::Limits &limits) { limits_ = limits; }

signals:
    // The file now has the new path: the listing is out of date.
    void renamed();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void startMove(const QByteArray &target);
    void moveEnded(const std::optional<inherited::DvfError> &error);
    void releaseMove();
    const QWidget *main_;
    file_actions::MoveJob *move_ = nullptr; // a child; released with deleteLater
    background::Limits limits_;
    QPointer<background::Wait> renameWait_;
    app::WaitDialog *waitDialog_ = nullptr;
    std::unique_ptr<QProgressDialog> progress_;
};
