#pragma once
#include <QString>
#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

#include "fs/paths.h"
#include "inherited/errors.h"

namespace app {

// What the command line asks of the program. `dravina-files [FOLDER]`: the window starts by
// listing FOLDER, which then becomes the current folder. `dravina-files --elenco ... FOLDER`:
// the listing the window would build goes to standard output, and no window is made; so do the
// CSV export (--csv) and the totals per extension (--riepilogo).
struct StartRequest {
    enum class Action {
        Run, // open the window in `folder`
        List, // print the listing of `folder` (the current folder when empty) and end
        Help, // print `message` on standard output and end with status 0
        Version, // same
        UsageError, // print `message` on standard error and end with status 2
    };
    Action action = Action::Run;
    // Run only: the folder to start in, by its exact bytes, made absolute and clean where the
    // current folder is known; empty to stay in the current folder. It is not checked here: the
    // window reads it as it reads any folder, so that one that does not answer holds nothing.
    QByteArray folder;
    // Help, Version, UsageError: the text to print, ending in a line break. Run: empty.
    QString message;
    // Run and List: listings hold the whole tree below the folder.
    bool subfolders = false;
    // List only: what goes to standard output.
    enum class Output {
        Listing, // --elenco: the listing's text
        Csv, // --csv: the listed files as the CSV export writes them
        Summary, // --riepilogo: the totals per extension, tab-separated
    };
    Output output = Output::Listing;
    // List only: numbering from this start (as typed, a whole number), hidden extensions, and
    // the files of one extension (".txt", as the extension list shows it) when not empty.
    std::optional<QString> numberFrom;
    bool hideExtensions = false;
    QString extension;
};

// Decides from the program's arguments as the system gave them (argv: the first is the program
// itself); a folder is taken by its bytes, whatever they are. Never touches the file system.
StartRequest parseCommandLine(const QList<QByteArray> &arguments);

// Why the folder named on the command line cannot be listed, from the error its read gave, and
// that the home folder is listed instead: "La cartella "X" non esiste. Si apre la cartella
// personale HOME."
QString startFolderProblem(const fs::Path &folder, const inherited::DvfError &error);

// What follows a start folder that cannot be used: " Si apre la cartella personale HOME."
QString homeFolderNotice();

} // namespace app
