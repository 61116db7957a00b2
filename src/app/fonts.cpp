#include "app/fonts.h"

#include <QStringList>

namespace app {

QString designSansFamily()
{
    return QStringLiteral("Liberation Sans Narrow");
}

QFont designSansFont(qreal pointSize)
{
    QFont f;
    // Metric twins first; Liberation Sans (fonts-liberation2) last: wider, but never the much
    // wider default face.
    f.setFamilies(QStringList() << designSansFamily() << QStringLiteral("Arial Narrow")
                                << QStringLiteral("Nimbus Sans Narrow") << QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    return f;
}

} // namespace app
