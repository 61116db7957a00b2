#pragma once
#include "fs/folder_read.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace listing {

// A running number of any length: decimal digits and a sign, increased exactly.
class RunningNumber {
public:
    RunningNumber() = default; // 1
    static std::optional<RunningNumber> parse(const QString &text); // whole numbers only
    // As typed for a start text, else plain decimal.
    QString text() const
    {
        if (!typed_.isNull())
            return typed_;
        return negative_ ? u'-' + digits_ : digits_;
    }
    void increment();
    QString minusOne() const; // plain decimal

private:
    bool negative_ = false;
    QString digits_ = QStringLiteral("1"); // the magnitude: no leading zeros, "0" for zero
    QString typed_; // the start text, until the first increase
};

struct Options {
    bool hideExtensions = false;
    bool numbering = false;
    bool groupsOfTen = false;
    bool foldExtensionCase = false;
};

struct Input {
    // The file list's items, in its order; shared, so that what a build was made from outlives the
    // next read of the folder.
    std::shared_ptr<const fs::FolderEntries> names = std::make_shared<const fs::FolderEntries>();
    RunningNumber start; // 1, or the start text as typed
    Options options;
    QString filter; // empty: no filter
    bool rebuildExtensions = true; // collect the extension rows
};

struct Result {
    QString text; // CR LF after every line
    QStringList extensionRows; // " Non filtrare" first when rebuilt, then new extensions
    qsizetype present = 0;
    RunningNumber finalNumber; // the number the next shown file would get
    qsizetype shown = 0;
    bool extensionCut = false; // some shown name lost its extension
};

inline const QString NoFilterRow = QStringLiteral(" Non filtrare");

// Called once per ten names with the 0-based index (0, 10, 20, ...).
using Progress = std::function<void(qsizetype index)>;

// Takes the listing's text piece by piece, each piece whole lines.
using TextSink = std::function<void(QStringView piece)>;

// The window-free heart of the listing build. With a sink, the text goes to it in pieces as it is
// made, and the result's text stays empty: a big listing is not held twice.
Result build(const Input &in, const Progress &progress = {}, const TextSink &sink = {});

// About how long the text of a build from `in` is, in UTF-16 units: never less, when every name
// is listed with numbers below ten million.
qsizetype textSizeHint(const Input &in);

// The entries a build from `in` writes as `lineName` (a line without its number): the names it
// shows, each without its extension when extensions are hidden. More than one means the line
// cannot tell them apart.
QList<qsizetype> entriesShownAs(const Input &in, QStringView lineName);

// Whether a build with these options and filter lists the entry shown as `name`; `scratch`
// holds a folded copy when extension case is folded.
bool takes(QStringView name, const Options &options, const QString &filter, QString &scratch);

// The extension of the entry shown as `name` as the extension list shows it (".txt", in small
// letters when extension case is folded); empty when its own name has none.
QStringView extensionOf(QStringView name, const Options &options, QString &scratch);

} // namespace listing
