#pragma once
// The way in for the tests' faults in a move by copy: what no test can make a real file system do
// on demand. Only tests include this; the program moves through file_ops.h alone.
#include "fs/file_ops.h"
#include "fs/paths.h"

#include <QtGlobal>
#include <functional>

namespace fs::seams {

struct Faults {
    // A write past this many bytes of the copy fails (-1: never), as on a full disk or a failing
    // device.
    qint64 failWritesAfter = -1;
    enum class Kind { DiskFull, DeviceIo } failWith = Kind::DiskFull;

    // POSIX: the way file systems without unnamed files need (a hidden name), and with
    // `noReplaceRenameMissing` too, the way of those that also lack a rename that never replaces
    // (a hard link, then the hidden name goes), where `hiddenNameStays` makes that removal fail.
    bool hiddenNameOnly = false;
    bool noReplaceRenameMissing = false;
    bool hiddenNameStays = false;

    // Windows: a file system that gives no file id (FileIdInfo fails), as some network shares.
    bool noFileIds = false;
    // Windows: the copy runs through a loop of ours that calls the copy's progress routine the way
    // CopyFileExW does on Windows (Wine's never calls it): the switch to the first stream, then a
    // call after each piece; a cancel from the routine removes the copy, as CopyFileExW does, while
    // a write that fails (`failWritesAfter`) leaves the partial copy behind for the move to remove.
    bool progressRoutineCalled = false;
    // Windows: told the size of each stream the progress routine has just flushed to disk.
    std::function<void(qint64 size)> streamFlushed;

    // Runs just before the original is removed, once the copy has its name.
    std::function<void()> beforeSourceGoes;
};

// fs::moveByCopy and fs::renameNoReplace, with `faults` in force.
void moveByCopy(const Path &from, const Path &to, const CopyControl &control, const Faults &faults);
void renameNoReplace(const Path &from, const Path &to, const CopyControl &control, const Faults &faults);

} // namespace fs::seams
