#include "fs/tree_walk.h"
#include "fs/tree_walk_system.h"
#include "inherited/errors.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <unordered_set>

namespace fs {

namespace {

using Clock = std::chrono::steady_clock;

struct FolderIdHash {
    size_t operator()(const walk::FolderId &id) const
    {
        return std::hash<quint64>()(id.volume * 1000003u ^ id.fileLow ^ (id.fileHigh << 17));
    }
};

// One folder of the tree. Its sub-folders are the nodes [firstChild, firstChild + childCount),
// made in listed order once it has been read.
struct Node {
    qint32 parent = -1;
    qint32 inParent = 0; // its entry in the parent's `subs`
    qint32 firstChild = 0;
    qint32 childCount = 0;
    std::shared_ptr<const FolderEntries> files;
    std::shared_ptr<const std::vector<ListedFacts>> facts; // of `files`, when asked for
    std::shared_ptr<const FolderEntries> subs;
    std::shared_ptr<const FolderEntries> shownSubs; // the top's: with the links to folders, for its folder list
    std::optional<QString> skipped; // why it is not listed
    bool silent = false; // skipped without a word: it was gone by the time it was read
    walk::FolderId id;
};

const QString AlreadyListed = QStringLiteral("è già nell'elenco per un'altra strada: un collegamento o un montaggio");

// A folder waiting to be read.
struct Task {
    qint32 node = 0;
    walk::OpenFolderPtr parent;
    QByteArray name;
    Path path;
};

// One reader's folder under way; `abandoned` once it has passed its deadline.
struct Slot {
    qint32 node = -1;
    Clock::time_point since;
    Path path; // the folder under way
    bool abandoned = false;
};

// Folders whose read was given up and has not come back yet, in every walk of the process: a
// later walk does not send another reader after them (a dead share met on every refresh would
// hold one more thread each time, and make each refresh wait for its deadline).
struct Held {
    std::mutex lock;
    std::vector<Path> folders;
    bool holds(const Path &path)
    {
        const std::lock_guard<std::mutex> hold(lock);
        return std::any_of(folders.begin(), folders.end(), [&](const Path &f) { return isWithin(path, f); });
    }
    void add(const Path &path)
    {
        const std::lock_guard<std::mutex> hold(lock);
        folders.push_back(path);
    }
    void remove(const Path &path)
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (const auto at = std::find(folders.begin(), folders.end(), path); at != folders.end())
            folders.erase(at);
    }
};

Held &held()
{
    static Held *h = new Held; // never destroyed: a reader may come back after the program's end began
    return *h;
}

// What the walk's readers share. They outlive the walk when one does not answer: nothing here
// refers to the caller's own objects.
struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Node> nodes;
    std::vector<Task> waiting; // a stack: the open folders kept are those along a few paths
    std::vector<std::shared_ptr<Slot>> readers;
    int underWay = 0;
    bool over = false; // the walk has ended, or was given up: readers leave
    std::optional<inherited::DvfError> rootError;
    qint64 folders = 0;
    qint64 files = 0;
    bool facts = false; // WalkControl's, for the readers
    bool descend = true;
};

void readOne(Shared &s, Slot &slot, Task task)
{
    std::optional<inherited::DvfError> error;
    walk::FolderRead read;
    std::shared_ptr<const FolderEntries> files, subs, shownSubs;
    std::shared_ptr<std::vector<ListedFacts>> facts;
    try {
        if (task.node != 0 && held().holds(task.path))
            inherited::raise(inherited::Cause::NoAnswer); // an earlier read of it has not come back
        read = walk::readFolder(task.parent, task.name, task.path, s.facts);
        task.parent.reset(); // a folder stays open only while a sub-folder of it waits
        if (s.facts) {
            std::vector<quint32> order;
            files = std::make_shared<const FolderEntries>(inListedOrder(read.files, &order));
            facts = std::make_shared<std::vector<ListedFacts>>();
            facts->reserve(order.size());
            for (const quint32 slot : order)
                facts->push_back(read.facts[slot]);
        } else {
            files = std::make_shared<const FolderEntries>(inListedOrder(read.files));
        }
        subs = std::make_shared<const FolderEntries>(inListedOrder(read.folders));
        // The top's folder list offers every folder, links too, as a read of one folder does.
        if (task.node == 0 && read.linkedFolders.size() > 0) {
            RawNames all = read.folders;
            for (qsizetype k = 0; k < read.linkedFolders.size(); ++k)
                all.append(read.linkedFolders.at(quint32(k)));
            shownSubs = std::make_shared<const FolderEntries>(inListedOrder(all));
        }
        read.files = {};
        read.folders = {};
    } catch (const inherited::DvfError &e) {
        error = e;
    } catch (const std::bad_alloc &) {
        error = inherited::errorFor(inherited::Cause::OutOfMemory);
    } catch (...) {
        error = inherited::errorFor(inherited::Cause::Unexpected);
    }

    const std::lock_guard<std::mutex> hold(s.lock);
    if (slot.abandoned) {
        held().remove(task.path); // it answered after all
        return;
    }
    if (s.over)
        return;
    slot.node = -1;
    --s.underWay;
    s.changed.notify_all();
    Node &node = s.nodes[size_t(task.node)];
    if (error) {
        if (task.node == 0) {
            s.rootError = *error;
            return;
        }
        node.silent = error->number() == inherited::err::PathNotFound; // gone, or no longer a folder
        node.skipped = error->description();
        return;
    }
    // A folder that is one of its own ancestors (a bind mount of a folder above it) would never
    // end. One met twice elsewhere is walked twice, and listed once, where the listing's order
    // meets it first: which reader gets there first says nothing.
    for (qint32 up = node.parent; up >= 0; up = s.nodes[size_t(up)].parent) {
        if (s.nodes[size_t(up)].id == read.id) {
            node.skipped = AlreadyListed;
            return;
        }
    }
    node.id = read.id;
    ++s.folders;
    s.files += files->size();
    node.files = std::move(files);
    node.facts = std::move(facts);
    node.subs = std::move(subs);
    node.shownSubs = shownSubs ? std::move(shownSubs) : node.subs;
    node.firstChild = qint32(s.nodes.size());
    node.childCount = s.descend ? qint32(node.subs->size()) : 0;
    const std::shared_ptr<const FolderEntries> names = node.subs;
    const qint32 first = node.firstChild, count = node.childCount;
    // A deque keeps `node` where it is while its children are added.
    for (qint32 k = 0; k < count; ++k) {
        Node child;
        child.parent = task.node;
        child.inParent = k;
        s.nodes.push_back(std::move(child));
    }
    // Pushed last first, so that the first is read first.
    for (qint32 k = count - 1; k >= 0; --k) {
        const QByteArray name = names->nameBytes(k).toByteArray();
        s.waiting.push_back({first + k, read.folder, name, joinPath(task.path, name)});
    }
}

void reader(std::shared_ptr<Shared> shared, std::shared_ptr<Slot> slot)
{
    Shared &s = *shared;
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> hold(s.lock);
            s.changed.wait(hold, [&] { return s.over || slot->abandoned || !s.waiting.empty(); });
            if (s.over || slot->abandoned)
                return;
            task = std::move(s.waiting.back());
            s.waiting.pop_back();
            slot->node = task.node;
            slot->path = task.path;
            slot->since = Clock::now();
            ++s.underWay;
        }
        readOne(s, *slot, std::move(task));
    }
}

void startReader(const std::shared_ptr<Shared> &shared)
{
    auto slot = std::make_shared<Slot>();
    shared->readers.push_back(slot);
    std::thread(reader, shared, slot).detach();
}

// The walked tree, as the listing's entries, once every reader has left it.
FolderContents assemble(const Shared &s)
{
    // Each folder's path relative to the root, once: bytes with "/", text with the system's separator.
    QByteArray prefixBytes;
    QString prefixShown;
    std::vector<quint32> prefixByteEnds{0}, prefixShownEnds{0};
    std::vector<quint32> prefixOf(s.nodes.size(), 0);

    std::vector<FolderEntries::Part> parts;
    parts.reserve(s.nodes.size());
    std::shared_ptr<std::vector<ListedFacts>> facts;
    if (s.facts) {
        facts = std::make_shared<std::vector<ListedFacts>>();
        facts->reserve(size_t(s.files));
    }
    auto skipped = std::make_shared<std::vector<SkippedFolder>>();

    std::unordered_set<walk::FolderId, FolderIdHash> listed;
    QString scratch;
    std::vector<qint32> stack{0};
    while (!stack.empty()) {
        const qint32 at = stack.back();
        stack.pop_back();
        const Node &n = s.nodes[size_t(at)];
        if (at != 0) {
            const Node &p = s.nodes[size_t(n.parent)];
            const quint32 pp = prefixOf[size_t(n.parent)];
            const quint32 pbFrom = pp == 0 ? 0 : prefixByteEnds[pp - 1];
            const quint32 psFrom = pp == 0 ? 0 : prefixShownEnds[pp - 1];
            const QByteArray parentBytes = prefixBytes.mid(pbFrom, prefixByteEnds[pp] - pbFrom);
            const QString parentShown = prefixShown.mid(psFrom, prefixShownEnds[pp] - psFrom);
            const QStringView name = p.subs->shown(n.inParent, scratch);
            const bool again = !n.skipped && listed.contains(n.id);
            if (n.skipped || again) {
                if (!n.silent)
                    skipped->push_back({parentShown + name.toString(), again ? AlreadyListed : *n.skipped});
                continue;
            }
            prefixBytes += parentBytes;
            prefixBytes += p.subs->nameBytes(n.inParent);
            prefixBytes += '/';
            prefixShown += parentShown;
            prefixShown += name;
            prefixShown += QChar(ShownSeparator);
            prefixByteEnds.push_back(quint32(prefixBytes.size()));
            prefixShownEnds.push_back(quint32(prefixShown.size()));
            prefixOf[size_t(at)] = quint32(prefixByteEnds.size() - 1);
        }
        listed.insert(n.id);
        if (n.files && !n.files->isEmpty()) {
            parts.emplace_back(n.files, prefixOf[size_t(at)]);
            if (facts)
                facts->insert(facts->end(), n.facts->begin(), n.facts->end());
        }
        for (qint32 k = n.childCount - 1; k >= 0; --k)
            stack.push_back(n.firstChild + k);
    }

    FolderContents contents;
    auto folders = std::make_shared<const FolderEntries>(std::move(prefixBytes), std::move(prefixByteEnds),
                                                         std::move(prefixShown), std::move(prefixShownEnds));
    contents.files = std::make_shared<const FolderEntries>(std::move(parts), folders);
    contents.folders = s.nodes.front().shownSubs;
    contents.skipped = std::move(skipped);
    contents.facts = std::move(facts);
    return contents;
}

} // namespace

FolderContents walkTree(const Path &root, WalkControl &control)
{
    auto shared = std::make_shared<Shared>();
    Shared &s = *shared;
    std::unique_lock<std::mutex> hold(s.lock);
    s.facts = control.facts;
    s.descend = control.descend;
    s.nodes.emplace_back();
    s.waiting.push_back({0, nullptr, {}, root});
    const int workers = control.workers > 0 ? control.workers : 2;
    for (int k = 0; k < workers; ++k)
        startReader(shared);
    auto giveUp = [&] {
        s.over = true;
        s.changed.notify_all();
    };
    for (;;) {
        s.changed.wait_for(hold, std::chrono::milliseconds(20));
        control.folders = s.folders;
        control.files = s.files;
        if (control.stop) {
            giveUp();
            inherited::raise(inherited::Cause::Cancelled);
        }
        if (s.rootError) {
            giveUp();
            throw *s.rootError;
        }
        if (s.waiting.empty() && s.underWay == 0)
            break;
        // A folder that does not answer is left to its reader, and another reader takes its place.
        const auto now = Clock::now();
        const std::vector<std::shared_ptr<Slot>> readers = s.readers;
        for (const auto &slot : readers) {
            if (slot->abandoned || slot->node < 0
                || now - slot->since < std::chrono::milliseconds(control.folderDeadlineMs))
                continue;
            if (slot->node == 0) {
                giveUp();
                inherited::raise(inherited::Cause::NoAnswer);
            }
            slot->abandoned = true;
            held().add(slot->path);
            s.nodes[size_t(slot->node)].skipped = inherited::errorFor(inherited::Cause::NoAnswer).description();
            slot->node = -1;
            --s.underWay;
            std::erase(s.readers, slot);
            startReader(shared);
        }
    }
    s.over = true;
    s.changed.notify_all();
    hold.unlock();
    // Every reader has left by now or will leave without touching the nodes: they look at `over` first.
    return assemble(s);
}

QString skippedMessage(const std::vector<SkippedFolder> &skipped, int named)
{
    if (skipped.empty())
        return {};
    const qsizetype count = qsizetype(skipped.size());
    QString text = count == 1 ? QStringLiteral("1 cartella non è nell'elenco:\n")
                              : QStringLiteral("%1 cartelle non sono nell'elenco:\n").arg(count);
    for (qsizetype i = 0; i < count && i < named; ++i)
        text += QStringLiteral("\n%1 (%2)").arg(skipped[size_t(i)].shown, skipped[size_t(i)].why);
    if (count > named)
        text += QStringLiteral("\n… e altre %1.").arg(count - named);
    return text;
}

} // namespace fs
