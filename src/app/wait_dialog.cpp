#include "app/wait_dialog.h"

#include <climits>

namespace app {

WaitDialog::WaitDialog(QWidget *parent) : QProgressDialog(parent)
{
    setWindowTitle(QStringLiteral("Dravina Files"));
    setCancelButtonText(QStringLiteral("Annulla"));
    setRange(0, 0); // no end known: a busy bar
    setAutoClose(false);
    setAutoReset(false);
    setWindowModality(Qt::NonModal);
    // QProgressDialog shows itself after its minimum duration once made; this one is shown only
    // by showFor().
    setMinimumDuration(INT_MAX);
}

void WaitDialog::showFor(const QString &text)
{
    setLabelText(text);
    show();
    raise();
}

} // namespace app
