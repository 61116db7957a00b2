#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Writes `bytes` to `path`, replacing what was there: created 0600, never through a symbolic
// link, truncated only once it is open. Throws DvfError.
void writePrivateFile(const QString &path, const QByteArray &bytes);

// Gives the file `from` the path `to`, which may be in another folder or on another file
// system. Never replaces an existing file, also not when one appears at the last moment.
// Across file systems the file is copied and the original removed only once the copy is
// complete; on failure the original is left as it was and no partial copy stays behind.
// Throws DvfError with an Italian description.
void renameNoReplace(const QString &from, const QString &to);

} // namespace platform
