#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace navigation::detail {

// One watch of the system's own over a folder and every folder below it, where the system has
// one (Windows): `changed` runs, on the calling thread, when a name is added, removed or renamed
// anywhere in the tree. Null where the system has none, or the folder cannot be watched; the
// watch goes with `parent` or when deleted.
QObject *watchSubtree(const QString &folder, QObject *parent, std::function<void()> changed);

} // namespace navigation::detail
