#include "fs/names.h"
#include "inherited/errors.h"

#include <array>

namespace fs {

namespace {

bool isDeviceName(QStringView name)
{
    // Windows takes the name before the first dot, blanks at its end dropped, as the device.
    QStringView base = name.left(name.indexOf(u'.')); // the whole name when it has no dot
    while (base.endsWith(u' '))
        base.chop(1);
    static constexpr std::array<const char16_t *, 4> plain{u"CON", u"PRN", u"AUX", u"NUL"};
    for (const char16_t *device : plain)
        if (base.compare(QStringView(device), Qt::CaseInsensitive) == 0)
            return true;
    if (base.size() != 4)
        return false;
    const QStringView head = base.first(3);
    if (head.compare(u"COM", Qt::CaseInsensitive) != 0 && head.compare(u"LPT", Qt::CaseInsensitive) != 0)
        return false;
    // COM0 to COM9, and the superscript one, two and three Windows also takes for digits.
    const char16_t digit = base[3].unicode();
    return (digit >= u'0' && digit <= u'9') || digit == u'\u00b9' || digit == u'\u00b2' || digit == u'\u00b3';
}

} // namespace

bool windowsKeepsName(QStringView name)
{
    if (name.isEmpty() || name.endsWith(u' ') || name.endsWith(u'.'))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c))
            return false;
    return !isDeviceName(name);
}

void requireKeepableName(const Path &from, const Path &to)
{
#ifdef Q_OS_WIN
    const Path name = to.mid(to.lastIndexOf('/') + 1);
    if (name != from.mid(from.lastIndexOf('/') + 1) && !windowsKeepsName(textOf(name)))
        inherited::raise(inherited::err::BadFileName);
#else
    // Every name but an empty one, "." and ".." is a file name here.
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

} // namespace fs
