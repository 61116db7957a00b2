/*
 * A non-modal dialog with a plain-text label, a busy bar and Annulla; the showFor methods set the
 * label and show it, and every way of cancelling ends in reject, which hides it and emits
 * canceled.
 */
#include "app/wait_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

WaitDialog::WaitDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dravina Files"));
    setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    // Plain text, so the characters of a path are never read as markup.
    label_->setTextFormat(Qt::PlainText);
    layout->addWidget(label_);
    auto *bar = new QProgressBar(this);
    bar->setRange(0, 0); // no end known: a busy bar
    bar->setTextVisible(false);
    layout->addWidget(bar);
    cancel_ = new QPushButton(QStringLiteral("Annulla"), this);
    // Off, so Enter does not press Annulla.
    cancel_->setAutoDefault(false);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, &WaitDialog::reject);
}

void WaitDialog::showForFolder(const fs::Path &folder)
{
    showFor(QStringLiteral("Lettura della cartella \"%1\"...").arg(fs::shownPath(folder)));
}

void WaitDialog::showForFile(const fs::Path &file)
{
    showFor(QStringLiteral("Attesa del file \"%1\"...").arg(fs::shownPath(file)));
}

void WaitDialog::showFor(const QString &text)
{
    label_->setText(text);
    show();
    raise();
}

QString WaitDialog::labelText() const
{
    return label_->text();
}

void WaitDialog::reject()
{
    // Only hidden, so the same dialog can be shown again by the next wait.
    hide();
    emit canceled();
}

} // namespace app
