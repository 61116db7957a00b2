#pragma once
#include "fs/volumes.h"

#include <QComboBox>
#include <QProxyStyle>
#include <QHash>

namespace navigation {

// The drive list: one row per mounted volume. Each drive has a current folder for the
// session: the process's current folder for the start-up drive, the root for the others.
// Browsing in the folder list does not change it.
// Qt's own style with a closed list box's face in the box's own colour, solid, where the style
// would shade it (Fusion lightens and desaturates it into a gradient); frame and arrow as it draws them.
class SolidFaceStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
};

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    // How long the list waits, in all, for the volumes to say their labels and whether they are
    // ready; one that has not answered by then is listed by its root alone, and gets its label
    // when it answers, if ever.
    static constexpr int StateWaitMs = 1000;

    // The volumes come from `source`, as they are; without one, from the mount table, each then
    // asked its state through `states` (fs::volumeState when empty), off the window's thread.
    DriveListBox(QWidget *parent, const fs::VolumeSource &source, const fs::VolumeStateSource &states = {});

    QString drive() const { return currentText(); }
    // Selects the drive with that text (or that root path); raises the change event only when
    // the drive really changes. Throws DvfError for a text the list does not know.
    void setDrive(const QString &text);

    // The drive text of the volume holding `folder` (its bytes).
    QString driveTextFor(const QByteArray &folder) const;
    // The root folder of the drive with that text, by its bytes; null when no drive has it.
    QByteArray rootOf(const QString &driveText) const;
    // The current folder of the drive with that text, or a null array when no drive has it.
    QByteArray currentFolderOf(const QString &driveText) const;
    // Makes `folder` the current folder of the drive holding it (at start-up, when the
    // process's own folder cannot be shown).
    void setCurrentFolder(const QByteArray &folder);
    // Makes the drive holding `folder` the selected one, with `folder` its current folder, without
    // the change event: the start-up drive of a window started in a folder named to it.
    void startIn(const QByteArray &folder);

signals:
    // The drive changed, by the user or by setDrive. Raised inside the code that changed it.
    void changed();

private:
    QList<fs::Volume> askedStates(QList<fs::Volume> volumes, const fs::VolumeStateSource &states);
    void lateState(const QString &root, const fs::VolumeState &state);
    int indexOfDrive(const QString &text) const;
    int volumeIndexFor(const QByteArray &folder) const;
    QList<fs::Volume> volumes_;
    QHash<QString, QByteArray> folders_; // root -> current folder
    int last_ = -1;
};

} // namespace navigation
