#pragma once
// "Riepilogo per estensione": one row per extension of the listed files, a total row and the
// files whose size could not be read; sortable by any column; "Copia" puts it on the clipboard
// as tab-separated text.
#include "reports/extension_summary.h"

#include <QDialog>

class QTableView;

namespace reports {

class SummaryWindow : public QDialog {
    Q_OBJECT
public:
    SummaryWindow(QWidget *parent, Summary summary, const QString &folder);
    QTableView *table() const { return table_; }
    // The rows as the table shows them now, as "Copia" copies them.
    QString text() const;
    void copy() const;

private:
    QTableView *table_ = nullptr;
};

} // namespace reports
