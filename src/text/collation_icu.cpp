/*
 * Builds the name order on Qt's QCollator for Italian in Italy, and NameKey wraps that collator's
 * own sort keys, so comparing keys agrees with compare.
 */
#include "text/collation.h"

#include <QLocale>

namespace text {

int NameKey::compare(const NameKey &other) const
{
    return icu_->compare(*other.icu_);
}

NameCollator::NameCollator() : qt_(QCollator(QLocale(QLocale::Italian, QLocale::Italy)))
{
    qt_->setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare one at a time, and punctuation weighs like any other character.
    qt_->setNumericMode(false);
    qt_->setIgnorePunctuation(false);
}

int NameCollator::compare(QStringView a, QStringView b) const
{
    return qt_->compare(a, b);
}

NameKey NameCollator::key(const QString &text) const
{
    NameKey k;
    k.icu_ = qt_->sortKey(text);
    return k;
}

} // namespace text
