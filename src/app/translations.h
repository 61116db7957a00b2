#pragma once

class QCoreApplication;

namespace app {

// Gives Qt's own texts (standard buttons, dialogs, context menus) in Italian and makes Italian
// the default locale, whatever the user's locale: the program speaks Italian throughout.
// Call once, right after the application object is made. False when Qt's Italian catalogue
// (qtbase_it.qm, Debian package qt6-translations-l10n) is not installed; the program then
// goes on with Qt's English texts.
bool installItalianTranslations(QCoreApplication &app);

} // namespace app
