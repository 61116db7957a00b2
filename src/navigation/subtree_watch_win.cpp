#include "navigation/subtree_watch.h"
#include "fs/paths.h"

#include <QWinEventNotifier>
#include <windows.h>

namespace navigation::detail {

namespace {

// A change notification handle with subtree set, signalled by the system for a change anywhere
// below the folder, and armed again after each.
class SubtreeWatch : public QObject {
public:
    SubtreeWatch(HANDLE handle, QObject *parent, std::function<void()> changed)
        : QObject(parent), handle_(handle), notifier_(handle, this)
    {
        connect(&notifier_, &QWinEventNotifier::activated, this, [this, changed = std::move(changed)] {
            ::FindNextChangeNotification(handle_);
            changed();
        });
    }
    ~SubtreeWatch() override
    {
        notifier_.setEnabled(false);
        ::FindCloseChangeNotification(handle_);
    }

private:
    HANDLE handle_;
    QWinEventNotifier notifier_;
};

} // namespace

QObject *watchSubtree(const QString &folder, QObject *parent, std::function<void()> changed)
{
    const QString native = QString(folder).replace(u'/', u'\\');
    const HANDLE handle = ::FindFirstChangeNotificationW(reinterpret_cast<const wchar_t *>(native.utf16()), TRUE,
                                                         FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return new SubtreeWatch(handle, parent, std::move(changed));
}

} // namespace navigation::detail
