/*
 * Builds the drive combo box from the mounted volumes, asking each one's state on the may-hang
 * pool within one overall wait, and keeps a current folder per volume root. A folder is matched to
 * the volume with the longest root holding it. A drive is found by its shown text or by an equal
 * root path. SolidFaceStyle repaints a closed, non-editable combo's edit field in the button
 * colour.
 */
#include "navigation/drive_list.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include "fs/paths.h"
#include "inherited/errors.h"

#include "background/may_hang.h"

#include <QFile>
#include <QFutureWatcher>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace navigation {

void SolidFaceStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    // The base style draws first, so the fill below covers only the edit field and leaves frame
    // and arrow as it drew them.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ComboBox)
        return;
    const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (!combo || combo->editable)
        return;
    painter->fillRect(subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget), combo->palette.button());
}

DriveListBox::DriveListBox(QWidget *parent, const fs::VolumeSource &source, const fs::VolumeStateSource &states)
    : QComboBox(parent)
{
    // A given source is taken as it is; otherwise the mount table's volumes are filtered and
    // labelled by askedStates, which may block for up to StateWaitMs.
    volumes_ = source ? source() : askedStates(fs::mountedVolumes(), states ? states : fs::volumeState);
    for (const fs::Volume &v : std::as_const(volumes_)) {
        addItem(v.driveText());
        folders_.insert(v.root, fs::pathOf(v.root));
    }
    QByteArray cwd;
    // A failure leaves cwd empty, so no volume is picked here and the combo keeps the row it
    // already had.
    try {
        cwd = fs::currentFolder();
    } catch (const inherited::DvfError &) {
        // The window says so when it lists its start folder; the drive is then the root's.
    }
    const int start = cwd.isEmpty() ? -1 : volumeIndexFor(cwd);
    if (start >= 0) {
        folders_[volumes_.at(start).root] = cwd;
        setCurrentIndex(start);
    }
    // last_ holds the row already announced, so activating the row shown raises no changed signal.
    last_ = currentIndex();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == last_)
            return;
        last_ = index;
        emit changed();
    });
}

QList<fs::Volume> DriveListBox::askedStates(QList<fs::Volume> volumes, const fs::VolumeStateSource &states)
{
    // Every volume is asked at once, each on a thread of its own that may never come back.
    struct Shared {
        std::mutex lock;
        std::condition_variable answered;
        QList<std::optional<fs::VolumeState>> states;
        qsizetype count = 0;
    };
    // Each task holds the shared state too, so a thread answering after this function has returned
    // still writes to live memory.
    auto shared = std::make_shared<Shared>();
    shared->states.resize(volumes.size());
    QList<QFuture<void>> asked;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        asked.append(QtConcurrent::run(background::mayHangPool(), [shared, i, states, root = volumes[i].root] {
            const fs::VolumeState state = states(root);
            const std::lock_guard<std::mutex> hold(shared->lock);
            shared->states[i] = state;
            ++shared->count;
            shared->answered.notify_all();
        }));
    }
    {
        std::unique_lock<std::mutex> hold(shared->lock);
        // One wait for all volumes together: the predicate counts answers, so the whole wait is at
        // most StateWaitMs, not that much per volume.
        shared->answered.wait_for(hold, std::chrono::milliseconds(StateWaitMs),
                                  [&] { return shared->count == volumes.size(); });
    }
    // The lock stays held while the answers are read, so no answer lands mid-loop; one that comes
    // later is seen only through its watcher.
    const std::lock_guard<std::mutex> hold(shared->lock);
    QList<fs::Volume> listed;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const std::optional<fs::VolumeState> &state = shared->states[i];
        if (!state) {
            // Not answered: listed by its root; its answer, should it come, brings the label.
            auto *watcher = new QFutureWatcher<void>(this);
            // The watcher belongs to this list, so the late answer is handled on the list's
            // thread; it deletes itself after its one finish.
            connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, shared, i, root = volumes[i].root] {
                watcher->deleteLater();
                std::optional<fs::VolumeState> late;
                {
                    const std::lock_guard<std::mutex> hold(shared->lock);
                    late = shared->states[i];
                }
                if (late)
                    lateState(root, *late);
            });
            watcher->setFuture(asked[i]);
            listed.append(volumes[i]);
        } else if (state->ready || i == 0) { // the system's root, first, is always listed
            listed.append(fs::Volume{volumes[i].root, state->label});
        }
    }
    return listed;
}

void DriveListBox::lateState(const QString &root, const fs::VolumeState &state)
{
    for (int i = 0; i < volumes_.size(); ++i) {
        // Only a ready answer with a non-empty label changes a row; every row with that root is
        // checked.
        if (volumes_.at(i).root != root || !state.ready || state.label.isEmpty())
            continue;
        volumes_[i].label = state.label;
        setItemText(i, volumes_.at(i).driveText());
    }
}

int DriveListBox::indexOfDrive(const QString &text) const
{
    // The root in any spelling the system takes for it ("c:", "C:\\").
    const fs::Path given = fs::pathOf(text);
    for (int i = 0; i < volumes_.size(); ++i) {
        // A root that contains the given path, and is contained by it, counts as the same drive
        // whatever its spelling.
        const fs::Path root = fs::pathOf(volumes_.at(i).root);
        if (volumes_.at(i).driveText() == text || (fs::isWithin(root, given) && fs::isWithin(given, root)))
            return i;
    }
    return -1;
}

int DriveListBox::volumeIndexFor(const QByteArray &folder) const
{
    // The longest containing root wins: with volumes / and /mnt/data, a folder under /mnt/data
    // lies within both, and /mnt/data, being longer, is chosen.
    int best = -1;
    qsizetype bestLen = -1;
    for (int i = 0; i < volumes_.size(); ++i) {
        const QByteArray root = fs::pathOf(volumes_.at(i).root);
        if (fs::isWithin(folder, root) && root.size() > bestLen) {
            best = i;
            bestLen = root.size();
        }
    }
    return best;
}

void DriveListBox::setDrive(const QString &text)
{
    const int i = indexOfDrive(text);
    if (i < 0)
        inherited::raise(inherited::err::DeviceUnavailable);
    // Both checks are needed: a row made current without updating last_ still raises changed when
    // it is set again.
    if (i == currentIndex() && i == last_)
        return;
    setCurrentIndex(i);
    last_ = i;
    emit changed();
}

QString DriveListBox::driveTextFor(const QByteArray &folder) const
{
    const int i = volumeIndexFor(fs::normalFolder(folder));
    return i >= 0 ? volumes_.at(i).driveText() : QString();
}

QByteArray DriveListBox::rootOf(const QString &driveText) const
{
    const int i = indexOfDrive(driveText);
    return i >= 0 ? fs::pathOf(volumes_.at(i).root) : QByteArray();
}

QByteArray DriveListBox::currentFolderOf(const QString &driveText) const
{
    const int i = indexOfDrive(driveText);
    return i >= 0 ? folders_.value(volumes_.at(i).root) : QByteArray();
}

void DriveListBox::setCurrentFolder(const QByteArray &folder)
{
    const int i = volumeIndexFor(folder);
    if (i >= 0)
        folders_[volumes_.at(i).root] = folder;
}

void DriveListBox::startIn(const QByteArray &folder)
{
    const int i = volumeIndexFor(folder);
    if (i < 0)
        return;
    folders_[volumes_.at(i).root] = folder;
    setCurrentIndex(i);
    // last_ follows the row, so a later user pick of this same drive raises no change.
    last_ = i;
}

} // namespace navigation
