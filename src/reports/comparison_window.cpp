/*
 * Shows a saved-listing comparison as a dialog with one tab each for the new, gone and changed
 * lists. Each tab has a read-only list view and buttons to copy, save and print its lines. lines()
 * picks the list out of the Comparison the dialog owns. Copying fills the clipboard itself, while
 * saving and printing pass the title and lines to the caller's Actions and do nothing when that
 * callback is empty. A double click maps the row back to a folder entry for Actions::open.
 */
#include "reports/comparison_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace reports {

// Changed leaves the switch instead of returning inside it, so the function returns "Modificati"
// for it and for any value outside the three.
QString ComparisonWindow::title(List which)
{
    switch (which) {
    case New: return QStringLiteral("Nuovi");
    case Gone: return QStringLiteral("Scomparsi");
    case Changed: break;
    }
    return QStringLiteral("Modificati");
}

ComparisonWindow::ComparisonWindow(QWidget *parent, Comparison comparison, bool withChanges, const QString &savedFile,
                                   const QString &folder, Actions actions)
    : QDialog(parent), c_(std::move(comparison)), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("ConfrontoWindow"));
    setWindowTitle(QStringLiteral("Confronto con un elenco salvato"));
    // The dialog frees itself when closed, so pointers from tabs() and list() are only good until
    // then.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *where = new QLabel(QStringLiteral("Elenco salvato: %1\nCartella: %2").arg(savedFile, folder), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setWordWrap(true);
    layout->addWidget(where);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("ConfrontoTabs"));
    // Tabs are appended in enum order, so a tab's index equals its List value and lists_ can be
    // indexed by it.
    for (const List which : {New, Gone, Changed}) {
        auto *page = new QWidget(tabs_);
        auto *pageLayout = new QVBoxLayout(page);
        auto *view = new QListView(page);
        view->setObjectName(QStringLiteral("Confronto") + title(which));
        view->setUniformItemSizes(true); // a million lines stay quick
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The view owns the model, which keeps its own copy of the lines.
        view->setModel(new QStringListModel(lines(which), view));
        lists_[which] = view;
        pageLayout->addWidget(view);
        // Gone rows get no double click; openRow refuses Gone as well.
        if (which != Gone)
            connect(view, &QListView::doubleClicked, this,
                    [this, which](const QModelIndex &index) { openRow(which, index.row()); });
        auto *row = new QHBoxLayout;
        const auto button = [&](const QString &text, void (ComparisonWindow::*act)(List) const) {
            auto *b = new QPushButton(text, page);
            // The name takes the button text up to the ellipsis: "Salva…" gives
            // "ConfrontoNuoviSalva". For "Copia", indexOf returns -1 and left(-1) keeps the whole
            // text, giving "ConfrontoNuoviCopia".
            b->setObjectName(QStringLiteral("Confronto") + title(which) + text.left(text.indexOf(u'…')));
            // An empty list leaves nothing to copy, save or print.
            b->setEnabled(!lines(which).isEmpty());
            connect(b, &QPushButton::clicked, this, [this, which, act] { (this->*act)(which); });
            row->addWidget(b);
        };
        button(QStringLiteral("Copia"), &ComparisonWindow::copy);
        button(QStringLiteral("Salva…"), &ComparisonWindow::save);
        button(QStringLiteral("Stampa…"), &ComparisonWindow::print);
        row->addStretch();
        pageLayout->addLayout(row);
        // For example, "Nuovi (3)" for three new files.
        const int tab = tabs_->addTab(page, QStringLiteral("%1 (%2)").arg(title(which)).arg(lines(which).size()));
        // The tab stays but is disabled, so tab indexes still match the List values.
        if (which == Changed && !withChanges) {
            // Only a CSV knows sizes and times to compare.
            tabs_->setTabText(tab, QStringLiteral("Modificati (solo per un CSV)"));
            tabs_->setTabEnabled(tab, false);
        }
    }
    layout->addWidget(tabs_);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(620, 480);
}

const QStringList &ComparisonWindow::lines(List which) const
{
    return which == New ? c_.added : which == Gone ? c_.removed : c_.changed;
}

void ComparisonWindow::copy(List which) const
{
    QString text;
    for (const QString &line : lines(which))
        text += line + u'\n';
    QApplication::clipboard()->setText(text);
}

void ComparisonWindow::save(List which) const
{
    if (actions_.save)
        actions_.save(title(which), lines(which));
}

void ComparisonWindow::print(List which) const
{
    if (actions_.print)
        actions_.print(title(which), lines(which));
}

void ComparisonWindow::openRow(List which, int row) const
{
    // Gone also lands on changedEntries here, but the test below rejects it. The range test covers
    // a row that has no entry behind it.
    const std::vector<qsizetype> &entries = which == New ? c_.addedEntries : c_.changedEntries;
    if (which != Gone && row >= 0 && size_t(row) < entries.size() && actions_.open)
        actions_.open(entries[size_t(row)]);
}

} // namespace reports
