#include "navigation/subtree_watch.h"

namespace navigation::detail {

// inotify watches one folder at a time: the caller watches each folder of the tree itself.
QObject *watchSubtree(const QString &, QObject *, std::function<void()>)
{
    return nullptr;
}

} // namespace navigation::detail
