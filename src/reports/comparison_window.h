#pragma once
// The result of "Confronta con un elenco salvato…": the files new in the folder, those gone, and
// for a CSV those changed, each list with its count; each can be copied, saved and printed, and a
// double click on a new or changed file opens it.
#include "reports/saved_listing.h"

#include <QDialog>
#include <functional>

class QListView;
class QTabWidget;

namespace reports {

class ComparisonWindow : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(qsizetype entry)> open; // the folder's entry, as "Apri il file" opens it
        std::function<void(const QString &what, const QStringList &lines)> save;
        std::function<void(const QString &what, const QStringList &lines)> print;
    };
    enum List { New, Gone, Changed };
    ComparisonWindow(QWidget *parent, Comparison comparison, bool withChanges, const QString &savedFile,
                     const QString &folder, Actions actions);
    QTabWidget *tabs() const { return tabs_; }
    QListView *list(List which) const { return lists_[which]; }
    const QStringList &lines(List which) const;
    // What the buttons under each list do.
    void copy(List which) const;
    void save(List which) const;
    void print(List which) const;
    void openRow(List which, int row) const;
    static QString title(List which);

private:
    Comparison c_;
    Actions actions_;
    QTabWidget *tabs_ = nullptr;
    QListView *lists_[3] = {};
};

} // namespace reports
