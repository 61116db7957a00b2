// Drive and folder changes, and every folder read: each change lists the new folder.
#include "app/command_line.h"
#include "fs/paths.h"
#include "inherited/guard.h"
#include "main_window/form1.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"

#include <QDir>
#include <QFile>
#include <QTimer>

using Purpose = navigation::FolderLoader::Purpose;

void Form1::Drive1_Change()
{
    const fs::Path folder = Drive1->currentFolderOf(Drive1->drive());
    if (folder.isNull()) {
        driveFailed(inherited::DvfError(inherited::err::DeviceUnavailable,
                                        inherited::describe(inherited::err::DeviceUnavailable)));
        return;
    }
    loader_->request(folder, Purpose::Drive);
}

void Form1::driveFailed(const inherited::DvfError &e)
{
    app::showError(*desktop_, this, e, QStringLiteral("Controllare il disco!"));
    // Back to the start-up drive; its own change event lists it. Should that fail too, the
    // recursion ends here, as the drive then no longer changes.
    inherited::guarded("Form1::Drive1_Change", [&] { Drive1->setDrive(LastDrive); });
}

void Form1::openFolder(const fs::Path &folder, Purpose purpose)
{
    fs::Path clean;
    try {
        clean = fs::normalFolder(folder);
    } catch (const inherited::DvfError &e) {
        folderFailed(folder, e, purpose);
        return;
    }
    loader_->request(clean, purpose);
}

void Form1::folderLoaded(const fs::Path &folder, const fs::FolderContents &contents, Purpose purpose)
{
    if (purpose == Purpose::Refresh) {
        if (loader_->trees())
            resetForBuild(); // the listing the walk replaces
        File1.set(folder, contents.files);
        buildListing();
        reportSkipped(contents);
        return;
    }
    // A start folder other than the process's own becomes the start-up drive's current folder;
    // the one named on the command line (or the home folder in its place) makes its drive the
    // start-up drive.
    if (purpose == Purpose::Argument || (purpose == Purpose::Start && argumentRefused_)) {
        Drive1->startIn(folder);
        LastDrive = Drive1->drive();
    } else if (purpose == Purpose::Start && startError_) {
        Drive1->setCurrentFolder(folder);
    }
    Dir1->showFolder(folder, *contents.folders);
    File1.set(folder, contents.files); // the folder's files, from the same read
    Dir1_Change();
    if (purpose == Purpose::Start && startError_)
        reportFolderError(*std::exchange(startError_, std::nullopt));
    reportSkipped(contents);
}

void Form1::folderFailed(const fs::Path &folder, const inherited::DvfError &error, Purpose purpose)
{
    // A walk the user stopped leaves everything as it was; at the start, where nothing was
    // listed yet, the folder's own files are.
    if (error.cause() == inherited::Cause::Cancelled) {
        if (purpose == Purpose::Start || purpose == Purpose::Argument) {
            loader_->setTrees(false);
            loader_->request(folder, purpose);
            loader_->setTrees(includesSubfolders());
            return;
        }
        restoreWatch();
        captions_->setNow(hasListed_ ? countsCaption() : AppCaption);
        return;
    }
    switch (purpose) {
    case Purpose::Argument: {
        // Said, and the home folder listed instead, as the start goes on from there.
        const QString problem = app::startFolderProblem(folder, error);
        if (reportStartProblem_) {
            reportStartProblem_(problem);
        } else {
            // Once the window is up, so that the box has its owner.
            QTimer::singleShot(
                0, this, [this, problem] { desktop_->criticalBox(this, QStringLiteral("Dravina Files"), problem); });
        }
        argumentRefused_ = true;
        loader_->request(fs::pathOf(QDir::homePath()), Purpose::Start);
        return;
    }
    case Purpose::Start: {
        // The window stays usable: it shows the nearest folder above that can be read; past a
        // file system that does not answer, whose every folder would make the user wait again,
        // the home folder, and the root last.
        if (!startError_)
            startError_ = error;
        const fs::Path home = fs::pathOf(QDir::homePath());
        fs::Path next;
        if (error.cause() == inherited::Cause::NoAnswer)
            next = folder != home ? home : fs::systemRoot();
        else if (!fs::isRoot(folder))
            next = fs::parentFolder(folder);
        if (next.isEmpty() || next == folder) {
            reportFolderError(*std::exchange(startError_, std::nullopt));
            return;
        }
        loader_->request(next, Purpose::Start);
        return;
    }
    case Purpose::Open: // the previous listing stays, and so does its watch
        restoreWatch();
        reportFolderError(error);
        return;
    case Purpose::Drive: driveFailed(error); return;
    case Purpose::Refresh:
        // Said as any folder that cannot be opened. A folder that is gone gives way to the
        // nearest one above it that is there; one that is there but cannot be read shows as
        // empty, its lists and counts with it.
        watch_->stop();
        reportFolderError(error);
        if (isGone(error) && !fs::isRoot(folder)) {
            loader_->request(fs::parentFolder(folder), Purpose::Climb);
            return;
        }
        File1.set(folder, std::make_shared<const fs::FolderEntries>());
        Dir1_Change(); // the build, on no files
        return;
    case Purpose::Climb: // already said once: on up to the root, silently
        if (isGone(error) && !fs::isRoot(folder))
            loader_->request(fs::parentFolder(folder), Purpose::Climb);
        return;
    case Purpose::Stored: // "Carica Ultima Configurazione" ends there, without a message
        restoreWatch();
        qWarning("reading a folder: error %d: %s", error.number(), qPrintable(error.description()));
        return;
    }
}

bool Form1::isGone(const inherited::DvfError &error)
{
    return error.number() == inherited::err::PathNotFound || error.number() == inherited::err::FileNotFound;
}

void Form1::restoreWatch()
{
    if (hasListed_ && !File1.pathBytes().isEmpty())
        watch_->watch(File1.pathBytes(), File1.entries());
}

void Form1::Dir1_Change()
{
    // The file list was given the new folder's files by the read that showed it.
    List1->Tag.clear();
    KeepExtList = false;
    Timer2->stop();
    Command1->setBackColor(RefreshRestColor);
    // The build, on the files just read: the folder is not read twice.
    resetForBuild();
    buildListing();
}
