#include "listing/listing_core.h"

#include <QSet>
#include <algorithm>

namespace listing {

std::optional<RunningNumber> RunningNumber::parse(const QString &text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && text.at(i) == u' ')
        ++i;
    while (n > i && text.at(n - 1) == u' ')
        --n;
    RunningNumber r;
    r.negative_ = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        r.negative_ = text.at(i) == u'-';
        ++i;
    }
    if (i >= n)
        return std::nullopt;
    for (qsizetype k = i; k < n; ++k)
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    while (i < n - 1 && text.at(i) == u'0')
        ++i;
    r.digits_ = text.mid(i, n - i);
    if (r.digits_ == QLatin1String("0"))
        r.negative_ = false;
    r.typed_ = text;
    return r;
}

namespace {
// |digits| + 1 on a decimal string without leading zeros.
void addOne(QString &d)
{
    qsizetype i = d.size() - 1;
    while (i >= 0 && d.at(i) == u'9') {
        d[i] = u'0';
        --i;
    }
    if (i < 0)
        d.prepend(u'1');
    else
        d[i] = QChar(d.at(i).unicode() + 1);
}
// |digits| - 1 on a decimal string without leading zeros, digits > 0.
void subOne(QString &d)
{
    qsizetype i = d.size() - 1;
    while (d.at(i) == u'0') {
        d[i] = u'9';
        --i;
    }
    d[i] = QChar(d.at(i).unicode() - 1);
    if (d.size() > 1 && d.at(0) == u'0')
        d.remove(0, 1);
}
} // namespace

void RunningNumber::increment()
{
    typed_ = QString();
    if (!negative_) {
        addOne(digits_);
    } else {
        subOne(digits_);
        if (digits_ == QLatin1String("0"))
            negative_ = false;
    }
}

QString RunningNumber::minusOne() const
{
    QString d = digits_;
    if (negative_) {
        addOne(d);
        return u'-' + d;
    }
    if (d == QLatin1String("0"))
        return QStringLiteral("-1");
    subOne(d);
    return d;
}

namespace {
// The two choices a build makes for each name, shared with entriesShownAs so they never drift
// apart. The key is what the extension list and the filter see: the name, or it in small
// letters when extension case is folded (`storage` holds that copy).
QStringView keyOf(QStringView name, const Options &o, QString &storage)
{
    if (!o.foldExtensionCase)
        return name;
    storage = name.toString().toLower();
    return storage;
}

// Where the file's own name starts: in a tree's listing the line is a path, and a folder's dot
// is no extension.
qsizetype ownNameStart(QStringView name)
{
    return name.lastIndexOf(QChar(fs::ShownSeparator)) + 1;
}

// The extension's dot, in the file's own name; -1 when it has none.
qsizetype extensionDot(QStringView name)
{
    // Only the part after the last dot is looked through again: the build asks this of every name.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && name.indexOf(QChar(fs::ShownSeparator), dot) < 0 ? dot : -1;
}

// Whether the filter takes the name: it looks at the file's own name.
bool passes(QStringView key, const QString &filter)
{
    return filter.isEmpty() || key.mid(ownNameStart(key)).contains(filter);
}

// What the line says of the name: without its extension when extensions are hidden.
QStringView lineTextOf(QStringView name, const Options &o)
{
    const qsizetype dot = o.hideExtensions ? extensionDot(name) : -1;
    return dot >= 0 ? name.left(dot) : name;
}
} // namespace

bool takes(QStringView name, const Options &options, const QString &filter, QString &scratch)
{
    return filter.isEmpty() || passes(keyOf(name, options, scratch), filter);
}

QStringView extensionOf(QStringView name, const Options &options, QString &scratch)
{
    const qsizetype dot = extensionDot(name);
    if (dot < 0)
        return {};
    if (!options.foldExtensionCase)
        return name.mid(dot);
    scratch = name.mid(dot).toString().toLower();
    return scratch;
}

QList<qsizetype> entriesShownAs(const Input &in, QStringView lineName)
{
    const fs::FolderEntries &names = *in.names;
    QList<qsizetype> found;
    QString folded, scratch;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringView name = names.shown(i, scratch);
        if (!passes(keyOf(name, in.options, folded), in.filter))
            continue;
        if (lineTextOf(name, in.options) == lineName)
            found.append(i);
    }
    return found;
}

qsizetype textSizeHint(const Input &in)
{
    const fs::FolderEntries &names = *in.names;
    qsizetype chars = 0;
    for (qsizetype i = 0; i < names.size(); ++i)
        chars += names.shownSize(i) + 2;
    return chars + (in.options.numbering ? names.size() * 10 : 0) + (in.options.groupsOfTen ? names.size() / 5 : 0);
}

Result build(const Input &in, const Progress &progress, const TextSink &sink)
{
    static const QString crlf = QStringLiteral("\r\n");
    static const QString prefixSep = QStringLiteral(" - ");
    const fs::FolderEntries &names = *in.names;
    const Options &o = in.options;

    Result r;
    r.present = names.size();
    r.finalNumber = in.start;
    if (in.rebuildExtensions)
        r.extensionRows.append(NoFilterRow);
    // Whole entries are compared, so ".c" after ".cpp" still gets its row. A folder has few
    // distinct extensions: they are looked up without making a string for each name.
    QSet<QString> seen;
    auto isNew = [&](QStringView ext) {
        if (seen.size() < 32) {
            for (const QString &e : std::as_const(r.extensionRows))
                if (e == ext)
                    return false;
            return true;
        }
        return !seen.contains(ext.toString());
    };
    // Whole lines to the sink, a piece at a time, the room of one piece used again and again.
    constexpr qsizetype Piece = 1 << 15;
    r.text.reserve(sink ? Piece + 512 : textSizeHint(in));
    auto lineDone = [&] {
        if (sink && r.text.size() >= Piece) {
            sink(r.text);
            r.text.resize(0);
        }
    };

    QString folded, scratch;
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (progress && index % 10 == 0)
            progress(index);
        // Shown names are already safe on one line.
        const QStringView name = names.shown(index, scratch);
        const QStringView key = keyOf(name, o, folded);

        if (in.rebuildExtensions) {
            const qsizetype dot = extensionDot(key);
            if (dot >= 0) {
                const QStringView ext = key.mid(dot);
                if (isNew(ext)) {
                    const QString row = ext.toString();
                    seen.insert(row);
                    r.extensionRows.append(row);
                }
            }
        }
        if (!passes(key, in.filter))
            continue;

        if (o.numbering) {
            r.text += r.finalNumber.text();
            r.text += prefixSep;
        }
        const QStringView line = lineTextOf(name, o);
        r.extensionCut = r.extensionCut || line.size() < name.size();
        r.text += line;
        r.text += crlf;
        if (o.groupsOfTen) {
            const QString t = r.finalNumber.text();
            if (t.size() > 1 && t.endsWith(u'0'))
                r.text += crlf;
        }
        r.finalNumber.increment();
        ++r.shown;
        lineDone();
    }
    if (sink) {
        if (!r.text.isEmpty())
            sink(r.text);
        r.text = QString();
    }
    return r;
}

} // namespace listing
