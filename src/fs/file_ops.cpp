// The move by copy, once for every system: the steps, their order and the checks between them.
// The system's own calls are behind file_ops_primitives.h.
#include "fs/file_ops.h"
#include "fs/file_ops_primitives.h"
#include "fs/file_ops_testing.h"
#include "inherited/errors.h"

#include <QRandomGenerator>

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

// Both files stay after a whole copy: what the original could not be looked at for, said as a
// move error with its cause.
inherited::DvfError keptUnexamined(const inherited::DvfError &why)
{
    return inherited::DvfError(inherited::err::PathFileAccess,
                               inherited::describe(inherited::err::PathFileAccess)
                                   + QStringLiteral(" (copia eseguita, ma l'originale non è stato rimosso: "
                                                    "non si è potuto esaminarlo: ")
                                   + why.description() + u')',
                               why.cause());
}

// The last step: the old name goes, but only while it is still the file that was copied, as it was
// copied; otherwise, or when it cannot be removed, the named copy goes instead. Where the file
// system cannot tell one file from another, or the old name cannot be looked at, neither goes:
// the copy is whole, and removing what might be another file is worse than a file left twice.
// When the old name is gone, the copy stays: it may be the only whole copy left.
void removeOriginal(const detail::Move &move, const detail::Identity &copied, detail::PendingCopy &copy)
{
    if (move.faults.beforeSourceGoes)
        move.faults.beforeSourceGoes();
    std::unique_ptr<detail::Original> original;
    try {
        original = detail::holdOriginal(move);
    } catch (const inherited::DvfError &e) {
        throw keptUnexamined(e);
    }
    if (!original)
        inherited::raise(Cause::SourceGoneDuringMove);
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

    // Copies a killed mover left in the target folder go before a new one is made there.
    detail::removeStaleCopies(move.to);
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

namespace detail {

Path hiddenNameFor(const Path &to)
{
    const Path base = to.mid(to.lastIndexOf('/') + 1);
    return joinPath(parentFolder(to),
                    "." + base.left(200) + ".dravina-" + QByteArray::number(currentProcess()) + '-'
                        + QByteArray::number(QRandomGenerator::global()->generate(), 36));
}

qint64 staleCopyOwner(const QByteArray &name)
{
    // "." name ".dravina-" process "-" random, the random part in base 36.
    if (!name.startsWith('.'))
        return 0;
    const qsizetype mark = name.lastIndexOf(".dravina-");
    if (mark <= 0)
        return 0;
    const QByteArray tail = name.mid(mark + 9);
    const qsizetype dash = tail.indexOf('-');
    if (dash <= 0 || dash == tail.size() - 1)
        return 0;
    for (const char c : tail.mid(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return 0;
    bool ok = false;
    const qint64 process = tail.left(dash).toLongLong(&ok);
    return ok && process > 0 ? process : 0;
}

} // namespace detail

void moveByCopy(const Path &from, const Path &to, const CopyControl &control)
{
    seams::moveByCopy(from, to, control, seams::Faults{});
}

void renameNoReplace(const Path &from, const Path &to, const CopyControl &control)
{
    seams::renameNoReplace(from, to, control, seams::Faults{});
}

} // namespace fs
