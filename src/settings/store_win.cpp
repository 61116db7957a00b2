// The store in the registry, where the classic per-user settings functions keep it: values are
// text (REG_SZ), under one key per section ("Settaggio").
#include "settings/store.h"

namespace settings {

QString storeFile()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Dravina Files");
}

QSettings openStore()
{
    return QSettings(storeFile(), QSettings::NativeFormat);
}

std::optional<inherited::DvfError> storeFault()
{
    return std::nullopt;
}

bool setAsideIfFaulty()
{
    return true;
}

} // namespace settings
