// The listing build, from a folder's names of any bytes and any options, start text and filter.
//
// Input: one byte of options (bit 0 hide extensions, 1 numbering, 2 groups of ten, 3 folded
// extension case, 4 keep the extension list), then the start text, the filter and the names,
// each ended by a NUL byte. The texts are read as UTF-8, as typed; the names are bytes, as a
// folder read hands them over (never empty, never hidden, never holding a NUL or a "/").
#include "fuzz_support.h"
#include "fs/name_order.h"
#include "listing/entry_path.h"
#include "listing/listing_core.h"

#include <QSet>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

// Whole numbers of any length in decimal text, for the running number's expected values: added
// column by column, unlike the build's own count by steps of one.
struct Decimal {
    bool negative = false;
    QString digits; // no leading zeros, "0" for zero

    static Decimal of(const QString &startText)
    {
        const QString t = startText.trimmed();
        Decimal d;
        qsizetype i = 0;
        if (t.startsWith(u'-') || t.startsWith(u'+')) {
            d.negative = t.at(0) == u'-';
            i = 1;
        }
        while (i < t.size() - 1 && t.at(i) == u'0')
            ++i;
        d.digits = t.mid(i);
        if (d.digits == QLatin1String("0"))
            d.negative = false;
        return d;
    }
    QString text() const { return negative ? u'-' + digits : digits; }

    // This plus k, k >= 0.
    Decimal plus(qint64 k) const
    {
        const QString small = QString::number(k);
        Decimal r;
        if (!negative) {
            r.digits = add(digits, small);
        } else if (less(digits, small)) {
            r.digits = subtract(small, digits);
        } else {
            r.digits = subtract(digits, small);
            r.negative = r.digits != QLatin1String("0");
        }
        return r;
    }

private:
    static int digitAt(const QString &d, qsizetype fromEnd)
    {
        return fromEnd < d.size() ? d.at(d.size() - 1 - fromEnd).unicode() - u'0' : 0;
    }
    static bool less(const QString &a, const QString &b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }
    static QString add(const QString &a, const QString &b)
    {
        QString out;
        int carry = 0;
        for (qsizetype i = 0; i < qMax(a.size(), b.size()) || carry; ++i) {
            const int sum = digitAt(a, i) + digitAt(b, i) + carry;
            out.prepend(QChar(u'0' + sum % 10));
            carry = sum / 10;
        }
        return out;
    }
    // a - b, a >= b.
    static QString subtract(const QString &a, const QString &b)
    {
        QString out;
        int borrow = 0;
        for (qsizetype i = 0; i < a.size(); ++i) {
            int diff = digitAt(a, i) - digitAt(b, i) - borrow;
            borrow = diff < 0;
            out.prepend(QChar(u'0' + (diff + 10) % 10));
        }
        while (out.size() > 1 && out.at(0) == u'0')
            out.remove(0, 1);
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz::startQt((*argv)[0], false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const QList<QByteArray> parts = fuzz::split(data + 1, size - 1, '\0');
    const QString startText = QString::fromUtf8(parts.value(0));
    fs::RawNames raw;
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QByteArray &name = parts.at(i);
        if (!name.isEmpty() && !name.startsWith('.') && !name.contains('/'))
            raw.append(name);
    }

    listing::Input in;
    in.names = std::make_shared<const fs::FolderEntries>(fs::inListedOrder(raw));
    if (const auto start = listing::RunningNumber::parse(startText))
        in.start = *start;
    in.options.hideExtensions = flags & 1;
    in.options.numbering = flags & 2;
    in.options.groupsOfTen = flags & 4;
    in.options.foldExtensionCase = flags & 8;
    in.rebuildExtensions = !(flags & 16);
    in.filter = QString::fromUtf8(parts.value(1));
    // Progress is told once every ten names, from the first.
    qsizetype told = 0;
    const listing::Result r =
        listing::build(in, [&](qsizetype index) { FUZZ_CHECK_EQ(qint64(index), qint64(10 * told++)); });
    FUZZ_CHECK_EQ(qint64(told), qint64((in.names->size() + 9) / 10));
    const fs::FolderEntries &names = *in.names;
    FUZZ_CHECK_EQ(qint64(r.present), qint64(names.size()));

    // The text's lines, each ended by CR LF.
    FUZZ_CHECK(r.text.isEmpty() || r.text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = r.text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    for (const QString &line : std::as_const(lines))
        for (const QChar c : line)
            FUZZ_CHECK(!isLineBreak(c));

    const QString startShown = in.start.text();
    const Decimal start = Decimal::of(startShown);
    qsizetype at = 0; // the next line
    qsizetype shown = 0;
    bool cut = false;
    QSet<QString> extensions;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.shown(i);
        FUZZ_CHECK(!name.isEmpty());
        const QString key = in.options.foldExtensionCase ? name.toLower() : name;
        if (key.contains(u'.'))
            extensions.insert(key.mid(key.lastIndexOf(u'.')));
        if (!in.filter.isEmpty() && !key.contains(in.filter))
            continue;

        // One line for each shown name: its number, then the name, its extension cut when hidden.
        FUZZ_CHECK(at < lines.size());
        const QString &line = lines.at(at++);
        const QString number = shown == 0 ? startShown : start.plus(shown).text();
        const bool hide = in.options.hideExtensions && name.contains(u'.');
        cut = cut || hide;
        const QString lineName = hide ? name.left(name.lastIndexOf(u'.')) : name;
        FUZZ_CHECK_EQ(line, in.options.numbering ? number + QStringLiteral(" - ") + lineName : lineName);

        // The caret line's rule reads the name back, and the name finds its own entry.
        const QString back = listing::entryNameFor(line, in.options.numbering);
        FUZZ_CHECK_EQ(back, lineName);
        FUZZ_CHECK(listing::entriesShownAs(in, back).contains(i));

        // The group break: an empty line after a number of two characters or more ending in 0.
        if (in.options.groupsOfTen && number.size() > 1 && number.endsWith(u'0')) {
            FUZZ_CHECK(at < lines.size());
            FUZZ_CHECK(lines.at(at++).isEmpty());
        }
        ++shown;
    }
    // Nothing more: the counts agree with the lines.
    FUZZ_CHECK_EQ(qint64(at), qint64(lines.size()));
    FUZZ_CHECK_EQ(qint64(r.shown), qint64(shown));
    FUZZ_CHECK(r.extensionCut == cut);
    FUZZ_CHECK_EQ(r.finalNumber.text(), shown == 0 ? startShown : start.plus(shown).text());
    // The caption's count: one less than the next number, in plain decimal.
    const QString last = r.finalNumber.minusOne();
    FUZZ_CHECK_EQ(Decimal::of(last).text(), last);
    FUZZ_CHECK_EQ(Decimal::of(last).plus(1).text(), Decimal::of(r.finalNumber.text()).text());

    // The extension rows: each extension met once, after the row that lifts the filter.
    if (in.rebuildExtensions) {
        FUZZ_CHECK(!r.extensionRows.isEmpty() && r.extensionRows.first() == listing::NoFilterRow);
        const QStringList rows = r.extensionRows.mid(1);
        FUZZ_CHECK_EQ(qint64(QSet<QString>(rows.begin(), rows.end()).size()), qint64(rows.size()));
        FUZZ_CHECK(QSet<QString>(rows.begin(), rows.end()) == extensions);
    } else {
        FUZZ_CHECK(r.extensionRows.isEmpty());
    }
    return 0;
}
