#pragma once
// For the programs that drive the real window: the window opened on a fixture folder.
#include "main_window/form1.h"
#include "navigation/folder_watch.h"
#include "test_support.h"

#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace testing {

// Where the window keeps its stored configuration, to read what it wrote, and to clear it.
#ifdef Q_OS_WIN
// Where the platform's classic per-user settings functions keep this program's settings. The
// tests clear it: they run in a Wine prefix of their own.
inline QSettings store()
{
    return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Dravina Files"),
                     QSettings::NativeFormat);
}

inline void clearStore()
{
    QSettings s = store();
    s.clear();
    s.sync();
}
#else
inline QString settingsFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Dravina Files/Dravina Files.ini");
}

inline QSettings store()
{
    return QSettings(settingsFile(), QSettings::IniFormat);
}

inline void clearStore()
{
    QFile::remove(settingsFile());
}
#endif

// The real window, shown, with these services and the recording desktop.
inline std::unique_ptr<Form1> openWindow(RecordingDesktop &desktop, Form1::Services s)
{
    s.desktop = &desktop;
    auto f = std::make_unique<Form1>(s);
    f->show();
    if (!QTest::qWaitForWindowExposed(f.get()))
        qFatal("window not exposed");
    return f;
}

// The real window, shown, with the recording desktop and, when given, volumes of the test's. Its
// reads are answered before the call that asked returns, however loaded the machine is: only the
// tests of a file system that does not answer let them go on in the background.
inline std::unique_ptr<Form1> openWindow(RecordingDesktop &desktop, QList<fs::Volume> volumes = {})
{
    Form1::Services s;
    s.desktop = &desktop;
    s.waits.atOnceMs = 5000;
    if (!volumes.isEmpty())
        s.volumes = [volumes] { return volumes; };
    auto f = std::make_unique<Form1>(s);
    f->show();
    if (!QTest::qWaitForWindowExposed(f.get()))
        qFatal("window not exposed");
    return f;
}

// Whether a closed box shows the drive list's pale yellow (0x00C0FFFF): its face, past the end of
// its text, is that very colour, solid, whatever the style; its mean colour is red and green alike
// with clearly less blue, where a grey box has as much blue as red. `mean` says what it was.
inline bool showsPaleYellow(QComboBox *box, QString *mean)
{
    const QImage image = box->grab().toImage();
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.rect = box->rect();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const QColor face = image.pixelColor(QPoint(field.right() - 2, field.center().y()) * image.devicePixelRatio());
    double red = 0, green = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red();
            green += c.green();
            blue += c.blue();
        }
    const double n = qMax(1.0, double(image.width()) * image.height());
    *mean = QStringLiteral("%1: face %2, mean %3 %4 %5")
                .arg(box->style()->name(), face.name())
                .arg(red / n)
                .arg(green / n)
                .arg(blue / n);
    return face == QColor(0xFF, 0xFF, 0xC0) && qAbs(red - green) / n < 4 && (red - blue) / n > 16;
}

// The shared set-up of the tests that drive the real window: a fresh fixture folder made the
// current folder, a recording desktop, and the window opened on them.
class WindowFixture {
protected:
    // Makes the fixture folder holding `files` (see makeFiles) and starts in it, or in its
    // sub-folder `start`.
    void makeFolder(const QStringList &files, const QString &start = {})
    {
        dir_ = std::make_unique<QTemporaryDir>();
        makeFiles(dir_->path(), files);
        QDir::setCurrent(start.isEmpty() ? dir_->path() : dir_->filePath(start));
        desktop_ = RecordingDesktop();
    }
    void leaveFolder()
    {
        dropModalHelpers();
        QDir::setCurrent(QStringLiteral("/"));
    }
    // Removes the whole fixture folder under a window that lists a folder in it. Windows keeps a
    // folder under watch, delete-pending, until its watch lets it go (Wine even lists it, empty),
    // and then refuses to remove the folders above it: the watch is let go of first there.
    bool removeFixtureUnder(Form1 &f)
    {
        QDir::setCurrent(QDir::tempPath()); // Windows removes no folder that is a program's current one
#ifdef Q_OS_WIN
        // The watch lets the folder go on its own thread, a moment later: until then it stays.
        f.folderWatch()->stop();
        return QTest::qWaitFor([this] { return QDir(dir_->path()).removeRecursively(); }, 5000);
#else
        Q_UNUSED(f);
        return QDir(dir_->path()).removeRecursively();
#endif
    }
    std::unique_ptr<Form1> open(QList<fs::Volume> volumes = {})
    {
        return openWindow(desktop_, volumes);
    }
    std::unique_ptr<Form1> open(const Form1::Services &services)
    {
        return openWindow(desktop_, services);
    }

    std::unique_ptr<QTemporaryDir> dir_;
    RecordingDesktop desktop_;
};

} // namespace testing
