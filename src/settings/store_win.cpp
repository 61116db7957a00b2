// The store in the registry, where the classic per-user settings functions keep it: values are
// text (REG_SZ), under one key per section ("Settaggio").
#include "settings/store.h"

#include <windows.h>

namespace settings {

namespace {

// The store's key below HKEY_CURRENT_USER.
const QString StoreKey = QStringLiteral("Software\\VB and VBA Program Settings\\Dravina Files");

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

} // namespace

QString storeFile()
{
    return QStringLiteral("HKEY_CURRENT_USER\\") + StoreKey;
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

std::optional<QString> storedText(const QSettings &store, const QString &key)
{
    QString subKey = StoreKey;
    if (!store.group().isEmpty())
        subKey += u'\\' + QString(store.group()).replace(u'/', u'\\');
    // Only REG_SZ and REG_EXPAND_SZ are text (the latter as written, unexpanded); the size can
    // change between the two calls, so the read is tried again while it grows.
    const DWORD textTypes = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    DWORD bytes = 0;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, wide(subKey), wide(key), textTypes, nullptr, nullptr, &bytes);
    // A value bigger than the file store may be is not read, as a file that big is not: it would
    // hold the window, and no value this program writes comes near it.
    for (int attempt = 0; attempt < 4 && status == ERROR_SUCCESS && qint64(bytes) <= MaxStoreBytes; ++attempt) {
        QString text(qsizetype(bytes / sizeof(wchar_t)) + 1, QChar(0));
        DWORD size = DWORD(text.size() * sizeof(wchar_t));
        status = RegGetValueW(HKEY_CURRENT_USER, wide(subKey), wide(key), textTypes, nullptr, text.data(), &size);
        if (status == ERROR_SUCCESS) {
            // The size counts the ending null, which RegGetValueW adds when the value lacks it.
            text.truncate(qsizetype(size / sizeof(wchar_t)));
            while (!text.isEmpty() && text.back() == QChar(0))
                text.chop(1);
            return text;
        }
        if (status == ERROR_MORE_DATA)
            status = RegGetValueW(HKEY_CURRENT_USER, wide(subKey), wide(key), textTypes, nullptr, nullptr, &bytes);
    }
    return std::nullopt;
}

} // namespace settings
