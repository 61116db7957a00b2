/*
 * Writes and reads the folder and text values in whichever group the caller has already opened on
 * the store, always reading a value through storedText.
 */
#include "settings/store.h"

#include <QDir>

namespace settings {

void writePath(QSettings &store, const QByteArray &path)
{
    const QString text = QString::fromUtf8(path);
    // Only valid UTF-8 survives decoding and re-encoding unchanged; an invalid byte turns into
    // U+FFFD and fails this test.
    if (text.toUtf8() == path) {
        store.setValue(PathKey, QDir::toNativeSeparators(text)); // C:\Documenti on Windows, as ever
        store.remove(PathBytesKey);
    } else {
        store.setValue(PathBytesKey, QString::fromLatin1(path.toPercentEncoding("/")));
        store.remove(PathKey);
    }
}

QByteArray readPath(const QSettings &store, const QByteArray &fallback)
{
    const QString encoded = textValue(store, PathBytesKey);
    // An empty PathBytes counts as absent, so Path is read next.
    if (!encoded.isEmpty())
        return QByteArray::fromPercentEncoding(encoded.toLatin1());
    const std::optional<QString> text = storedText(store, PathKey);
    return text ? text->toUtf8() : fallback;
}

QString textValue(const QSettings &store, const QString &key, const QString &fallback)
{
    return storedText(store, key).value_or(fallback);
}

std::optional<int> toInt16(const QString &text)
{
    bool ok = false;
    // Blanks around the number are dropped, so " 12 " gives 12.
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767)
        return std::nullopt;
    return v;
}

} // namespace settings
