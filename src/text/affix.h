#pragma once
#include <QStringView>

namespace text {

// What two texts have in common at their start and at their end, in UTF-16 code units (a
// surrogate pair may be split). The end is sought only in what the start leaves, so the two
// never overlap: "aa" against "aaa" has a start of 2 and an end of 0.
struct Affix {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};
Affix affix(QStringView a, QStringView b);

} // namespace text
