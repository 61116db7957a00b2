#pragma once
// What a move by copy asks of the system it runs on. The order of the steps, and the checks and
// the cleaning up between them, are file_ops.cpp's, once for every system; each system gives these
// pieces in its own body (file_ops_unix.cpp, file_ops_win.cpp). Every failure is thrown as a
// DvfError made from the system's own error code.
#include "fs/file_ops.h"
#include "fs/file_ops_testing.h"
#include "fs/paths.h"

#include <QByteArray>
#include <QtGlobal>
#include <memory>

namespace fs::detail {

// What a name is. Only regular files and symbolic links are moved; the rest is refused by its type.
enum class Kind { Regular, SymbolicLink, Folder, Pipe, Socket, CharacterDevice, BlockDevice, Other };

// What tells a file from one that takes its name later, in the system's own terms: `file` is which
// file it is (POSIX: device and inode; Windows: volume serial and 128-bit file id), empty where the
// file system gives nothing to tell files apart; `state` is what changes when it is written
// (Windows: size and last write time; nothing on POSIX).
struct Identity {
    QByteArray file;
    QByteArray state;
    bool known() const { return !file.isEmpty(); }
    bool sameFile(const Identity &other) const { return known() && file == other.file; }
};

struct Facts {
    Kind kind = Kind::Other;
    Identity identity;
    qint64 size = 0;
};

// One move by copy, as asked.
struct Move {
    const Path &from;
    const Path &to;
    const CopyControl &control;
    const seams::Faults &faults;
};

// The original, found by its name: never a link there followed, nothing opened that could wait
// (a FIFO).
class Source {
public:
    virtual ~Source() = default;
    const Facts &seen() const { return seen_; }
    // Opens what was seen, to be copied, and says what is open: another file or type in its place
    // by now is the caller's to refuse.
    virtual Facts open() = 0;

protected:
    Facts seen_;
};
std::unique_ptr<Source> findSource(const Move &move);

// This process's number; whether process `process` still runs.
qint64 currentProcess();
bool processRuns(qint64 process);

// Whether anything has the name `path`, a link that leads nowhere included.
bool nameTaken(const Path &path);

// The hidden name of a copy beside `to`, with the mover's process number in it, so that a copy a
// killed mover left can be told from one still being made.
Path hiddenNameFor(const Path &to);
// Removes, from the folder of `to`, the hidden copies of this program's naming whose mover has
// gone; never anything else, never anything a running mover holds. Failures are ignored.
void removeStaleCopies(const Path &to);
// The process number a hidden copy's name carries, or 0 for any other name.
qint64 staleCopyOwner(const QByteArray &name);

// What a move keeps besides the content, one step each, in this order: the owner before the
// permissions (a change of owner clears the set-ID bits) and the extended attributes (it clears
// security.capability), everything before the flush.
enum class Keep { Owner, ExtendedAttributes, Permissions, Times, Flush };

// The copy until it has its name: an unnamed file or a hidden name in the target folder, which no
// listing shows as the file. Destroyed before it is named, it goes, by its handle where the system
// has one.
class PendingCopy {
public:
    virtual ~PendingCopy() = default;
    virtual void keep(Keep what) = 0;
    // Gives the copy the name `to`; fails with the name taken, never replacing what has it.
    virtual void name() = 0;
    // Once named: what closing the copy reports (a delayed write error).
    virtual void finish() = 0;
    // Once named: removes the copy again, only while the name is still that copy's.
    virtual void takeBack() noexcept = 0;
};
// The copy of `source` (opened) beside `move.to`: its content copied with the move's progress and
// cancel (Cause::Cancelled), a link as a link.
std::unique_ptr<PendingCopy> copyBeside(Source &source, const Move &move);

// The original at the end, held while it is checked and removed.
class Original {
public:
    virtual ~Original() = default;
    virtual const Identity &identity() const = 0;
    // Removes that very file where the system can (by its handle), else its name.
    virtual void remove() = 0;
};
// Nothing when the name is gone.
std::unique_ptr<Original> holdOriginal(const Move &move);

} // namespace fs::detail
