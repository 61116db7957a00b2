/*
 * Shows a Summary in a dialog: a label naming the folder, a table and "Copia"/"Chiudi" buttons.
 * The table reads from a model that owns the summary and shows its extension rows, then a total
 * row and an unread row. Sorting reorders only the extension rows inside the model, so text() and
 * "Copia" produce the rows in the order the table shows.
 */
#include "reports/summary_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace reports {

namespace {

// Rows 0 to rows.size()-1 are the extensions, the next row is the total and the last is the files
// not read.
class SummaryModel : public QAbstractTableModel {
public:
    explicit SummaryModel(Summary summary, QObject *parent) : QAbstractTableModel(parent), s_(std::move(summary)) {}
    const Summary &summary() const { return s_; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // For example, three extensions give five rows: 0–2 for the extensions, 3 for the total
        // and 4 for the unread files. The table is flat, so a valid parent has no children.
        return parent.isValid() ? 0 : int(s_.rows.size()) + 2; // the total and the files not read last
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 4; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[] = {"Estensione", "File", "Byte", "% dei byte"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf8(titles[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row(), column = index.column();
        const bool total = row == int(s_.rows.size()), unread = row == int(s_.rows.size()) + 1;
        if (role == Qt::TextAlignmentRole)
            return column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
        // The total row is bold and the unread row is italic, so each of the two extra rows gets
        // its own look.
        if (role == Qt::FontRole && (total || unread)) {
            QFont bold;
            bold.setBold(total);
            bold.setItalic(unread);
            return bold;
        }
        if (role != Qt::DisplayRole)
            return {};
        // The unread row fills only the name and the count; its byte and share columns stay blank.
        if (unread)
            return column == 0 ? QStringLiteral("Non letti") : column == 1 ? groupedNumber(s_.unread) : QString();
        const QString extension = total ? QStringLiteral("Totale") : s_.rows[size_t(row)].extension;
        const qint64 files = total ? s_.files : s_.rows[size_t(row)].files;
        const qint64 bytes = total ? s_.bytes : s_.rows[size_t(row)].bytes;
        switch (column) {
        case 0: return extension;
        case 1: return groupedNumber(files);
        case 2:
            // Under 1024 bytes only the grouped number is shown; from 1024 on, the readable size
            // is added in brackets.
            return bytes < 1024 ? groupedNumber(bytes)
                                : QStringLiteral("%1 (%2)").arg(groupedNumber(bytes), readableBytes(bytes));
        // The share is taken against the summary's total bytes, so the total row shows its own
        // whole.
        default: return shareText(bytes, s_.bytes);
        }
    }

    void sort(int column, Qt::SortOrder order) override
    {
        emit layoutAboutToBeChanged();
        // Only s_.rows is reordered, so the total and unread rows keep the last two places. The
        // layout signals around the sort let the view remap its rows.
        sortRows(s_.rows, Column(column), order == Qt::DescendingOrder);
        emit layoutChanged();
    }

private:
    Summary s_;
};

} // namespace

SummaryWindow::SummaryWindow(QWidget *parent, Summary summary, const QString &folder) : QDialog(parent)
{
    setObjectName(QStringLiteral("RiepilogoWindow"));
    setWindowTitle(QStringLiteral("Riepilogo per estensione"));
    // Closing the dialog, for example with "Chiudi", also deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *where = new QLabel(QStringLiteral("Cartella: %1").arg(folder), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setWordWrap(true);
    layout->addWidget(where);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("RiepilogoTable"));
    // The model is parented to the table, so it is deleted together with the table.
    auto *model = new SummaryModel(std::move(summary), table_);
    table_->setModel(model);
    table_->setSortingEnabled(true);
    // This calls the model's sort at once, so the window opens sorted by bytes in descending
    // order.
    table_->sortByColumn(2, Qt::DescendingOrder); // the most bytes first
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *copy = buttons->addButton(QStringLiteral("Copia"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("RiepilogoCopia"));
    QPushButton *close = buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    connect(copy, &QPushButton::clicked, this, &SummaryWindow::copy);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(560, 420);
}

QString SummaryWindow::text() const
{
    // The cast holds because the constructor sets a SummaryModel as the table's model. Its summary
    // is already in the sorted order.
    return summaryText(static_cast<const SummaryModel *>(table_->model())->summary());
}

void SummaryWindow::copy() const
{
    QApplication::clipboard()->setText(text());
}

} // namespace reports
