#pragma once
#include "inherited/errors.h"

#include <QSettings>
#include <QString>
#include <optional>

// The per-user store of the window's options, drive and folder. The window maps its controls
// to the keys; everything about the file itself is here.
namespace settings {

// The store's group and keys, named once. The option keys are the check boxes' captions.
inline const QString GroupKey = QStringLiteral("Settaggio");
inline const QString DriveKey = QStringLiteral("Drive");
// Listings hold the whole tree below the folder: "1", else "0".
inline const QString SubfoldersKey = QStringLiteral("Includi le sottocartelle");
inline const QString PathKey = QStringLiteral("Path");
// A folder whose path is not valid text, percent-encoded; older versions skip this key.
inline const QString PathBytesKey = QStringLiteral("PathBytes");

// A configuration of a few lines never comes near this; a bigger file is not read at all, as
// reading it would hold the window for seconds.
constexpr qint64 MaxStoreBytes = 1024 * 1024;

// Where the store is. On Windows it is the registry key where the platform's classic per-user
// settings functions keep a program's settings,
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Dravina Files, so that what was stored
// there before is read as it is. Elsewhere it is the file
// $XDG_CONFIG_HOME/Dravina Files/Dravina Files.ini, known without opening it: QSettings reads the
// whole file as soon as it is made.
QString storeFile();
// The store itself, at storeFile(). Check storeFault() first: a file is read as soon as it is made.
QSettings openStore();

// Why the store cannot be used, or nothing when it can (a missing file is a first use). Only a
// small regular file is ever parsed, and never without opening it first in a way that cannot
// block (a FIFO in its place). The registry is never faulty this way.
std::optional<inherited::DvfError> storeFault();

// A store that cannot be read would also refuse new values, and a huge one would hold the
// closing window: it is renamed beside, never over an earlier one set aside, so that a new one
// can be written. False when it is faulty and could not be moved.
bool setAsideIfFaulty();

// The value of `key` in the store's open group when it is text, as every value this program
// writes is; nothing when it is missing or of another kind (a list, or in the registry a number
// or bytes). Text is never decoded: on Windows, where QSettings would take a registry text
// beginning "@Variant(" for a serialized object, the registry is read directly.
std::optional<QString> storedText(const QSettings &store, const QString &key);
// storedText, or `fallback`.
QString textValue(const QSettings &store, const QString &key, const QString &fallback = {});

// The listed folder, in the store's open group. A path that is valid text is stored under "Path"
// exactly as it always was; any other is stored percent-encoded under "PathBytes", and "Path" is
// removed, so that a reader that knows only "Path" falls back to its default instead of a wrong
// folder.
void writePath(QSettings &store, const QByteArray &path);
// The folder written by writePath, by its bytes; `fallback` when none is stored.
QByteArray readPath(const QSettings &store, const QByteArray &fallback);

// A stored option value as a 16-bit whole number, or nothing.
std::optional<int> toInt16(const QString &text);

} // namespace settings
