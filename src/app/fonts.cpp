#include "app/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace app {

QString designSansFamily()
{
    return QStringLiteral("Liberation Sans Narrow");
}

namespace {
// Windows has the design's own face; elsewhere a family of that name would only be some other
// face by an alias.
#ifdef Q_OS_WIN
constexpr bool HasDesignFace = true;
#else
constexpr bool HasDesignFace = false;
#endif
} // namespace

void loadBundledFonts()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString &file : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(file));
}

QFont designSansFont(qreal pointSize)
{
    QFont f;
    // Metric twins first; Liberation Sans (fonts-liberation2) last: wider, but never the much
    // wider default face.
    QStringList families;
    if (HasDesignFace)
        families << QStringLiteral("MS Sans Serif");
    f.setFamilies(families << designSansFamily() << QStringLiteral("Arial Narrow")
                           << QStringLiteral("Nimbus Sans Narrow") << QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    return f;
}

} // namespace app
