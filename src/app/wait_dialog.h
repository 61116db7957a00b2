#pragma once
#include "fs/paths.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

// The small dialog shown while the window waits for a file system that is slow to answer: what
// it waits for, a busy bar and "Annulla". It never blocks the window, and shows only when asked.
class WaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaitDialog(QWidget *parent);
    // Shows, until hidden, that the window waits to read `folder`, or for `file`.
    void showForFolder(const fs::Path &folder);
    void showForFile(const fs::Path &file);
    QString labelText() const;

signals:
    // "Annulla", or the dialog closed: the wait is given up.
    void canceled();

protected:
    void reject() override;

private:
    void showFor(const QString &text);
    QLabel *label_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace app
