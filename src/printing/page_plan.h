#pragma once
// What a printed listing is made of, apart from any printer: its lines, which of them each page
// carries, how a line too wide for the page is cut, and the texts around every page.
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace printing {

// The text to print, held once, and where each of its lines starts and ends. Lines end at CR LF,
// LF or CR; a line break at the very end starts no further (empty) line.
class Lines {
public:
    Lines() = default;
    explicit Lines(QString text);
    qsizetype count() const { return qsizetype(starts_.size()); }
    QStringView line(qsizetype i) const;

private:
    QString text_;
    std::vector<qsizetype> starts_;
    std::vector<qsizetype> ends_;
};

// Which lines go on which page: the same number on every page but the last; an empty text still
// makes one (empty) page.
struct PagePlan {
    qsizetype lineCount = 0;
    int linesPerPage = 1;

    int pageCount() const;
    qsizetype firstLine(int page) const; // 0-based page
    qsizetype lineCountOn(int page) const;
};

// How many lines of `lineHeight` fit in `height` (at least one, so that a page always advances).
int linesThatFit(double height, double lineHeight);

// `line` as it fits in `width`: whole, or cut and ended by "…" so that one listing line stays one
// printed line. `measure` gives the printed width of a text. A pair of surrogates is never split.
QString cutLine(QStringView line, double width, const std::function<double(QStringView)> &measure);
// The same, keeping the last `tail` characters whole after the "…": the folder's own name at the
// end of a path, a file's extension.
QString cutKeepingEnd(QStringView line, qsizetype tail, double width,
                      const std::function<double(QStringView)> &measure);
// How much of the end of `path` a cut keeps: its last folder's name with the separator before it.
qsizetype folderNameLength(QStringView path);
// How much of the end of a listing line a cut keeps: the name's extension with its dot (none for
// a name without one, or when the "extension" is most of the line).
qsizetype extensionLength(QStringView line);

// The texts around each page.
struct PageTexts {
    QString folder; // the folder's path as the window shows it
    QDateTime printedAt;
    qint64 present = 0;
    QString shown; // may exceed any integer type: the listing numbers from any start
    qsizetype selectedLines = -1; // the lines of a printed selection; -1 when the whole listing prints
};
QString countsText(const PageTexts &texts); // "Presenti:N - Visualizzati:M[ - Selezione: K righe]"
QString dateText(const QDateTime &when); // "13/12/2026 20:41"
QString footerText(int page, int pages); // 0-based page: "Pagina 1 di 12"

} // namespace printing
