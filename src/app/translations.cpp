#include "app/translations.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

namespace {

// The print dialog's texts that Qt 6.4's Italian catalogue leaves in English, by their source text,
// in the print dialog's own contexts only.
class PrintDialogTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QByteArrayView where(context ? context : "");
        if (!(where.startsWith("QPrint") || where.startsWith("QUnixPrint") || where.startsWith("QPPD")
              || where.startsWith("QCups") || where.startsWith("QPageSetup")))
            return {};
        static const QHash<QByteArray, QString> italian{
            {"Pages", QStringLiteral("Pagine")},
            {"Double Sided Printing", QStringLiteral("Stampa fronte-retro")},
            {"Off", QStringLiteral("No")},
            {"Long side binding", QStringLiteral("Rilegatura sul lato lungo")},
            {"Short side binding", QStringLiteral("Rilegatura sul lato corto")},
            {"Advanced", QStringLiteral("Avanzate")},
            {"There are conflicts in some options. Please fix them.",
             QStringLiteral("Alcune opzioni sono in conflitto: correggerle.")},
        };
        return italian.value(QByteArray(source));
    }
};

} // namespace

bool installItalianTranslations(QCoreApplication &app)
{
    // Dialogs format numbers and dates with the default locale, and QFileDialog and others
    // pick their texts' plural forms from it.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Asked before Qt's own, which has nothing for these.
    return QCoreApplication::installTranslator(translator)
        && QCoreApplication::installTranslator(new PrintDialogTexts(&app));
}

} // namespace app
