#include "fs/name_order.h"
#include "inherited/errors.h"
#include "text/collation.h"
#include "text/shown_name.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>

namespace fs {

FolderEntries::FolderEntries(QByteArray bytes, std::vector<quint32> byteEnds, QString shown,
                             std::vector<quint32> shownEnds)
    : bytes_(std::move(bytes)), shown_(std::move(shown)), byteEnds_(std::move(byteEnds)),
      shownEnds_(std::move(shownEnds))
{
}

FolderEntries::FolderEntries(std::vector<Part> parts, std::shared_ptr<const FolderEntries> folders)
    : folders_(std::move(folders))
{
    std::erase_if(parts, [](const Part &p) { return !p.first || p.first->isEmpty(); });
    parts_ = std::move(parts);
    partStarts_.reserve(parts_.size());
    for (const Part &p : parts_) {
        partStarts_.push_back(total_);
        total_ += p.first->size();
    }
}

FolderEntries::Place FolderEntries::place(qsizetype i) const
{
    const auto after = std::upper_bound(partStarts_.begin(), partStarts_.end(), i);
    const size_t part = size_t(after - partStarts_.begin()) - 1;
    return {parts_[part].first.get(), i - partStarts_[part], parts_[part].second};
}

QByteArrayView FolderEntries::nameBytes(qsizetype i) const
{
    if (folders_) {
        const Place p = place(i);
        return p.names->nameBytes(p.at);
    }
    const quint32 from = i == 0 ? 0 : byteEnds_[size_t(i - 1)];
    return QByteArrayView(bytes_.constData() + from, byteEnds_[size_t(i)] - from);
}

QByteArray FolderEntries::bytes(qsizetype i) const
{
    if (!folders_)
        return nameBytes(i).toByteArray();
    const Place p = place(i);
    QByteArray path = folders_->nameBytes(p.folder).toByteArray();
    path += p.names->nameBytes(p.at);
    return path;
}

QStringView FolderEntries::ownShown(qsizetype i, QString &scratch) const
{
    const quint32 from = i == 0 ? 0 : shownEnds_[size_t(i - 1)];
    if (const quint32 end = shownEnds_[size_t(i)]; end != from)
        return QStringView(shown_.constData() + from, end - from);
    const QByteArrayView ascii = nameBytes(i);
    scratch.resize(ascii.size());
    QChar *out = scratch.data();
    for (qsizetype k = 0; k < ascii.size(); ++k)
        out[k] = QLatin1Char(ascii[k]);
    return scratch;
}

QStringView FolderEntries::shown(qsizetype i, QString &scratch) const
{
    if (!folders_)
        return ownShown(i, scratch);
    const Place p = place(i);
    QString own;
    const QStringView folder = folders_->ownShown(p.folder, own);
    if (folder.isEmpty())
        return p.names->ownShown(p.at, scratch);
    // The folder's text is stored whole; the name's may need a scratch of its own.
    scratch.resize(0);
    scratch.append(folder);
    scratch.append(p.names->ownShown(p.at, own));
    return scratch;
}

QString FolderEntries::shown(qsizetype i) const
{
    QString scratch;
    return shown(i, scratch).toString();
}

qsizetype FolderEntries::ownShownSize(qsizetype i) const
{
    const quint32 from = i == 0 ? 0 : shownEnds_[size_t(i - 1)];
    const quint32 end = shownEnds_[size_t(i)];
    return end != from ? qsizetype(end - from) : nameBytes(i).size();
}

qsizetype FolderEntries::shownSize(qsizetype i) const
{
    if (!folders_)
        return ownShownSize(i);
    const Place p = place(i);
    return p.names->ownShownSize(p.at) + folders_->ownShownSize(p.folder);
}

QStringList FolderEntries::shownList() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(shown(i));
    return list;
}

void RawNames::append(QByteArrayView name)
{
    // Offsets are 32-bit: four gigabytes of names in one folder is past any real one.
    if (size_t(bytes.size()) + size_t(name.size()) > std::numeric_limits<quint32>::max())
        inherited::raise(inherited::err::OutOfMemory);
    // By hand: a folder read appends every name, and QByteArray::append is slow per call.
    const qsizetype at = bytes.size();
    if (bytes.capacity() < at + name.size())
        bytes.reserve(std::max<qsizetype>(2 * bytes.capacity(), at + name.size() + 4096));
    bytes.resize(at + name.size());
    std::memcpy(bytes.data() + at, name.data(), size_t(name.size()));
    ends.push_back(quint32(bytes.size()));
}

namespace {

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    if (const int c = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size()))))
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// A printable ASCII name: sorted by its collation ranks, the first sixteen packed in two integers
// so that most comparisons are integer comparisons, even where many names share a long beginning.
struct PlainName {
    quint64 head; // ranks of bytes 0-7, the first in the highest byte; 0 past the end
    quint64 next; // ranks of bytes 8-15
    quint32 slot;
};

// Any other name: sorted by the collation key of its shown text, computed once.
struct OtherName {
    text::NameKey key;
    quint32 slot;
    quint32 shownFrom; // its shown text in Sorter::otherShown_
    quint32 shownEnd;
};

// Orders the names read: the plain ones and the others each sort on their own, then merge.
class Sorter {
public:
    explicit Sorter(const RawNames &raw) : raw_(raw), ranks_(text::asciiRanks())
    {
        size_t plain = 0;
        for (quint32 slot = 0; slot < raw.ends.size(); ++slot)
            plain += text::isPlainAscii(raw.at(slot));
        plain_.reserve(plain);
        other_.reserve(raw.ends.size() - plain);
        for (quint32 slot = 0; slot < raw.ends.size(); ++slot)
            add(slot);
    }

    // Fills the result with the names in listed order.
    void finish(QByteArray &bytes, std::vector<quint32> &byteEnds, QString &shown, std::vector<quint32> &shownEnds,
                std::vector<quint32> *order)
    {
        std::sort(plain_.begin(), plain_.end(), [this](const PlainName &a, const PlainName &b) {
            if (a.head != b.head)
                return a.head < b.head;
            if (a.next != b.next)
                return a.next < b.next;
            return comparePlain(raw_.at(a.slot), raw_.at(b.slot)) < 0;
        });
        std::sort(other_.begin(), other_.end(), [this](const OtherName &a, const OtherName &b) {
            if (const int c = a.key.compare(b.key))
                return c < 0;
            return compareBytes(raw_.at(a.slot), raw_.at(b.slot)) < 0;
        });

        const size_t count = plain_.size() + other_.size();
        bytes.resize(raw_.bytes.size()); // every name, in a new order
        char *out = bytes.data();
        byteEnds.reserve(count);
        shownEnds.reserve(count);
        shown.reserve(otherShown_.size());
        if (order)
            order->reserve(count);

        // A plain name's shown text is its bytes: only the others keep a text of their own.
        auto emitPlain = [&](size_t i) {
            const QByteArrayView name = raw_.at(plain_[i].slot);
            std::memcpy(out, name.data(), size_t(name.size()));
            out += name.size();
            byteEnds.push_back(quint32(out - bytes.constData()));
            shownEnds.push_back(quint32(shown.size()));
            if (order)
                order->push_back(plain_[i].slot);
        };
        auto emitOther = [&](const OtherName &o) {
            const QByteArrayView name = raw_.at(o.slot);
            std::memcpy(out, name.data(), size_t(name.size()));
            out += name.size();
            shown.append(QStringView(otherShown_.constData() + o.shownFrom, o.shownEnd - o.shownFrom));
            byteEnds.push_back(quint32(out - bytes.constData()));
            shownEnds.push_back(quint32(shown.size()));
            if (order)
                order->push_back(o.slot);
        };

        // The two sorted runs are merged: each other name finds its place among the plain ones by a
        // galloping search from where the last one went. Plain names meet the collator only here,
        // and only those the search probes get a key.
        std::unordered_map<size_t, text::NameKey> plainKeys;
        auto plainBefore = [&](size_t i, const OtherName &o) {
            const QByteArrayView name = raw_.at(plain_[i].slot);
            auto key = plainKeys.find(i);
            if (key == plainKeys.end())
                key = plainKeys.try_emplace(i, collator().key(QString::fromLatin1(name.data(), name.size()))).first;
            if (const int c = key->second.compare(o.key))
                return c < 0;
            return compareBytes(name, raw_.at(o.slot)) < 0;
        };
        const size_t plainCount = plain_.size();
        size_t pos = 0;
        for (const OtherName &o : other_) {
            size_t lo = pos, hi = plainCount, step = 1;
            for (;;) {
                const size_t probe = lo + step - 1;
                if (probe >= plainCount)
                    break;
                if (!plainBefore(probe, o)) {
                    hi = probe;
                    break;
                }
                lo = probe + 1;
                step *= 2;
            }
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                if (plainBefore(mid, o))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            for (; pos < lo; ++pos)
                emitPlain(pos);
            emitOther(o);
        }
        for (; pos < plainCount; ++pos)
            emitPlain(pos);
    }

private:
    void add(quint32 slot)
    {
        const QByteArrayView name = raw_.at(slot);
        if (text::isPlainAscii(name)) {
            plain_.push_back({packedRanks(name, 0), packedRanks(name, 8), slot});
            return;
        }
        const QString shown = text::shownName(name);
        const auto from = quint32(otherShown_.size());
        otherShown_.append(shown);
        other_.push_back({collator().key(shown), slot, from, quint32(otherShown_.size())});
    }

    const text::NameCollator &collator()
    {
        if (!collator_)
            collator_.emplace();
        return *collator_;
    }

    quint64 packedRanks(QByteArrayView name, qsizetype from) const
    {
        quint64 packed = 0;
        for (qsizetype k = from; k < from + 8; ++k)
            packed = (packed << 8) | (k < name.size() ? ranks_[uchar(name[k])] : 0u);
        return packed;
    }

    // For names whose first sixteen ranks are equal.
    int comparePlain(QByteArrayView a, QByteArrayView b) const
    {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = std::min<qsizetype>(n, 16); i < n; ++i) {
            const quint8 ra = ranks_[uchar(a[i])], rb = ranks_[uchar(b[i])];
            if (ra != rb)
                return ra < rb ? -1 : 1;
        }
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return compareBytes(a, b);
    }

    const RawNames &raw_;
    const std::array<quint8, 128> &ranks_;
    std::optional<text::NameCollator> collator_;
    std::vector<PlainName> plain_;
    std::vector<OtherName> other_;
    QString otherShown_;
};

} // namespace

FolderEntries inListedOrder(const RawNames &raw, std::vector<quint32> *order)
{
    QByteArray bytes;
    std::vector<quint32> byteEnds;
    QString shown;
    std::vector<quint32> shownEnds;
    Sorter(raw).finish(bytes, byteEnds, shown, shownEnds, order);
    return FolderEntries(std::move(bytes), std::move(byteEnds), std::move(shown), std::move(shownEnds));
}

} // namespace fs
