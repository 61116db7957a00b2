#pragma once
#include "fs/folder_read.h"

#include <atomic>

namespace fs {

// What a walk of a folder tree and whoever waits for it share: the walk's progress, and the
// wish that it stop.
struct WalkControl {
    std::atomic<bool> stop{false}; // set: the walk ends within a moment, with error 0 (Cancelled)
    std::atomic<qint64> folders{0}; // folders read so far
    std::atomic<qint64> files{0}; // files found so far
    int folderDeadlineMs = 10000; // a sub-folder not read by then does not answer, and is skipped
    int workers = 2; // folders read side by side
    bool facts = false; // each file's size, time and attributes are read too (FolderContents::facts)
    bool descend = true; // false: the root's own files alone, with no sub-folder entered
};

// Reads `root` and every folder below it: `files` holds every file of the tree, each as its path
// relative to `root`; first the root's own files in listed order, then each sub-folder in listed
// order, depth first, each with its own files first. `folders` holds the root's own sub-folders.
// Hidden names are left out; a link to a folder, and on Windows a junction or a mount point, is
// not entered, and no folder is entered twice (a bind mount of a folder above it). A sub-folder
// that cannot be read, or that does not answer within the deadline, is skipped and said in
// `skipped`, in listed order. Throws DvfError when `root` itself cannot be read, when it does
// not answer (NoAnswer), or when stopped (Cancelled).
FolderContents walkTree(const Path &root, WalkControl &control);

// The message that says which folders a walk skipped, naming the first `named` of them; empty
// when none was.
QString skippedMessage(const std::vector<SkippedFolder> &skipped, int named = 20);

} // namespace fs
