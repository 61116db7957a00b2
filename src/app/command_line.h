#pragma once
#include <QString>
#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

#include "fs/paths.h"

namespace app {

// What the command line asks of the program. `dravina-files [FOLDER]`: FOLDER becomes the
// current folder before the window is made, so the window starts there.
struct StartRequest {
    enum class Action {
        Run, // open the window in `folder`
        Help, // print `message` on standard output and end with status 0
        Version, // same
        UsageError, // print `message` on standard error and end with status 2
    };
    Action action = Action::Run;
    // Run only: the absolute folder to start in, by its exact bytes; empty to stay in the current
    // folder.
    QByteArray folder;
    // Help, Version, UsageError: the text to print, ending in a line break. Run: empty, or the
    // reason why the folder asked for cannot be listed (`folder` is then the home folder).
    QString message;
};

// How a folder given on the command line is checked: what fs::folderAccess says, or nothing when
// its file system did not answer in time.
using FolderCheck = std::function<std::optional<fs::FolderAccess>(const fs::Path &folder)>;

// Decides from the program's arguments as the system gave them (argv: the first is the program
// itself); a folder is taken by its bytes, whatever they are. Reads the file system only to check
// the folder, through `check` (fs::folderAccess itself when empty).
StartRequest parseCommandLine(const QList<QByteArray> &arguments, const FolderCheck &check = {});

// What follows a start folder that cannot be used: " Si apre la cartella personale HOME."
QString homeFolderNotice();

} // namespace app
