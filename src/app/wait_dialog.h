#pragma once
#include <QProgressDialog>

namespace app {

// The small dialog shown while the window waits for a file system that is slow to answer: what
// it waits for, a busy bar and "Annulla". It never blocks the window.
class WaitDialog : public QProgressDialog {
    Q_OBJECT
public:
    explicit WaitDialog(QWidget *parent);
    // Shows `text` ("Lettura della cartella ...") until hidden.
    void showFor(const QString &text);
};

} // namespace app
