// The move by copy, once for every system: the steps, their order and the checks between them.
// The system's own calls are behind file_ops_primitives.h.
#include "fs/file_ops.h"
#include "fs/file_ops_primitives.h"
#include "fs/file_ops_testing.h"
#include "inherited/errors.h"

namespace fs {

using inherited::Cause;

namespace {

// Pipes, sockets, devices and folders are refused, not recreated.
void refuseUnlessMovable(detail::Kind kind)
{
    using detail::Kind;
    switch (kind) {
    case Kind::Regular:
    case Kind::SymbolicLink: return;
    case Kind::Folder: inherited::raise(Cause::FolderNotFile);
    case Kind::Pipe: inherited::raise(Cause::IsPipe);
    case Kind::Socket: inherited::raise(Cause::IsSocket);
    case Kind::CharacterDevice: inherited::raise(Cause::IsCharacterDevice);
    case Kind::BlockDevice: inherited::raise(Cause::IsBlockDevice);
    case Kind::Other: break;
    }
    inherited::raise(Cause::NotAFile);
}

// The last step: the old name goes, but only while it is still the file that was copied, as it was
// copied; otherwise, or when it cannot be removed, the named copy goes instead. Where the file
// system cannot tell one file from another, neither goes: the copy is whole, and removing what
// might be another file is worse than a file left twice.
void removeOriginal(const detail::Move &move, const detail::Identity &copied, detail::PendingCopy &copy)
{
    if (move.faults.beforeSourceGoes)
        move.faults.beforeSourceGoes();
    std::unique_ptr<detail::Original> original;
    try {
        original = detail::holdOriginal(move);
    } catch (...) {
        copy.takeBack();
        throw;
    }
    if (!original) {
        copy.takeBack();
        inherited::raise(Cause::ReplacedDuringMove);
    }
    const detail::Identity now = original->identity(); // it outlives `original`
    if (!now.known() || !copied.known())
        inherited::raise(Cause::SourceKeptUnidentified);
    if (!now.sameFile(copied) || now.state != copied.state) {
        original.reset();
        copy.takeBack();
        inherited::raise(now.sameFile(copied) ? Cause::ChangedDuringMove : Cause::ReplacedDuringMove);
    }
    try {
        original->remove();
    } catch (...) {
        original.reset();
        copy.takeBack();
        throw;
    }
}

} // namespace

namespace seams {

void moveByCopy(const Path &from, const Path &to, const CopyControl &control, const Faults &faults)
{
    const detail::Move move{from, to, control, faults};
    // The type first, without opening anything: opening a FIFO could wait for ever.
    const std::unique_ptr<detail::Source> source = detail::findSource(move);
    refuseUnlessMovable(source->seen().kind);
    const detail::Facts opened = source->open();
    refuseUnlessMovable(opened.kind);
    if (opened.kind != source->seen().kind
        || (source->seen().identity.known() && !opened.identity.sameFile(source->seen().identity)))
        inherited::raise(Cause::ReplacedDuringMove);
    // A name already taken is refused before any byte is copied (and again, atomically, at the naming).
    if (detail::nameTaken(to))
        inherited::raise(Cause::FileExists);

    const std::unique_ptr<detail::PendingCopy> copy = detail::copyBeside(*source, move);
    // Each step up to the naming may be the last: a cancel is honoured between any two of them,
    // and the copy then goes with `copy`.
    const auto cancelAsked = [&] {
        if (control.cancelled && control.cancelled())
            inherited::raise(Cause::Cancelled);
    };
    using detail::Keep;
    for (const Keep what : {Keep::Owner, Keep::ExtendedAttributes, Keep::Permissions, Keep::Times, Keep::Flush}) {
        cancelAsked();
        copy->keep(what);
    }
    cancelAsked(); // a cancel during the flush still comes before the name
    // Named only now that it is whole and on disk; from here on the move is finished whatever is
    // asked, and a failure takes back the copy, never the original.
    copy->name();
    try {
        copy->finish();
    } catch (...) {
        copy->takeBack();
        throw;
    }
    removeOriginal(move, opened.identity, *copy);
}

void renameNoReplace(const Path &from, const Path &to, const CopyControl &control, const Faults &faults)
{
    if (!renameInPlace(from, to))
        seams::moveByCopy(from, to, control, faults);
}

} // namespace seams

void moveByCopy(const Path &from, const Path &to, const CopyControl &control)
{
    seams::moveByCopy(from, to, control, seams::Faults{});
}

void renameNoReplace(const Path &from, const Path &to, const CopyControl &control)
{
    seams::renameNoReplace(from, to, control, seams::Faults{});
}

} // namespace fs
