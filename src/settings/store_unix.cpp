// The store as a file of the user's configuration folder.
#include "fs/file_ops.h"
#include "settings/serialized.h"
#include "settings/store.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace settings {

namespace {

// True when QSettings reads the file's `content` without a fault. Qt keeps a parsed file for the
// next QSettings on the same name and reports a fault only to the first, so a copy under a name
// of its own is parsed. A serialized value is refused before Qt ever decodes it.
bool parsesAsSettings(const QByteArray &content)
{
    if (holdsSerializedValue(content))
        return false;
    QTemporaryFile copy;
    if (!copy.open() || copy.write(content) != content.size() || !copy.flush())
        return false;
    return QSettings(copy.fileName(), QSettings::IniFormat).status() == QSettings::NoError;
}

} // namespace

QString storeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Dravina Files/Dravina Files.ini");
}

QSettings openStore()
{
    // The very file storeFault() checks.
    return QSettings(storeFile(), QSettings::IniFormat);
}

std::optional<inherited::DvfError> storeFault()
{
    using namespace inherited;
    try {
        const std::optional<fs::FileFacts> facts = fs::fileFacts(QFile::encodeName(storeFile()));
        if (!facts)
            return std::nullopt;
        if (!facts->regular)
            return errorFor(Cause::NotAFile);
        if (facts->size > MaxStoreBytes)
            return errorFor(Cause::StoreTooLarge);
    } catch (const DvfError &e) {
        return e;
    }
    QFile in(storeFile());
    if (!in.open(QIODevice::ReadOnly) || !parsesAsSettings(in.read(MaxStoreBytes + 1)))
        return errorFor(Cause::StoreUnreadable);
    return std::nullopt;
}

std::optional<QString> storedText(const QSettings &store, const QString &key)
{
    // The file was checked by storeFault(): no value of it is a serialized form.
    const QVariant v = store.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

bool setAsideIfFaulty()
{
    const QString file = storeFile();
    const auto fault = storeFault();
    if (!fault || !QFile::exists(file))
        return true;
    QString aside = file + QStringLiteral(".illeggibile");
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = file + QStringLiteral(".illeggibile.") + QString::number(n);
    if (QFile::rename(file, aside))
        return true;
    qWarning("the stored configuration cannot be set aside: %s", qPrintable(fault->description()));
    return false;
}

} // namespace settings
