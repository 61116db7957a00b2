#pragma once
// Shared by the test programs: a private environment, a recording desktop, fixture folders, a
// second file system, and a helper that answers modal dialogs. Nothing here knows the window:
// window_fixture.h adds it for the programs that drive it.
#include "app/desktop.h"
#include "fs/paths.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <utility>
#include <vector>

namespace testing {

// Runs `f` when the scope ends, however it ends: the tests put back what they changed.
struct ScopeExit {
    std::function<void()> f;
    ~ScopeExit() { f(); }
};

// Offscreen, with configuration and runtime folders of the test's own.
#ifndef TEST_QPA_PLATFORM
#define TEST_QPA_PLATFORM "offscreen" // a program that needs the system's own platform names it
#endif

struct TestEnv {
    QTemporaryDir config;
    QTemporaryDir runtime;
    TestEnv()
    {
        qputenv("QT_QPA_PLATFORM", TEST_QPA_PLATFORM);
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
};

struct MessageRecord {
    QString title;
    QString text;
};

class RecordingDesktop : public app::Desktop {
public:
    QList<QUrl> opened;
    QList<MessageRecord> messages;
    std::function<void()> onMessage; // runs while the "box" is open
    bool canOpen = true; // false: the system has no program for anything
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return canOpen;
    }
    QList<MessageRecord> questions;
    bool answer = true; // to every question
    bool questionBox(QWidget *, const QString &title, const QString &text) override
    {
        questions.append({title, text});
        return answer;
    }
    void criticalBox(QWidget *, const QString &title, const QString &text) override
    {
        messages.append({title, text});
        if (onMessage)
            onMessage();
    }
};

// A path as the file system layer takes it (fs::Path): the name's bytes on POSIX, WTF-8 on Windows,
// which for a name Qt can hold is its UTF-8.
inline fs::Path pathBytes(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}
// A path as the window shows it (a folder's path, a file's full path): with the system's own
// separators, a backslash on Windows.
inline QString asShown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
inline QString pathText(const fs::Path &path)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(path);
#else
    return QFile::decodeName(path);
#endif
}

#ifdef Q_OS_WIN
// Windows' own marks, which leave a name out of a listing as a leading dot does on POSIX. In
// test_support_win.cpp: <windows.h> stays out of the test programs.
bool setHiddenAttribute(const QString &path);
bool setSystemAttribute(const QString &path);
// Whether the access list of `path` is its own (nothing passed on from its folder) and lets in
// none but its owner and the system. Under Wine, which keeps no access list of its own, only the
// second half can be seen.
bool onlyOwnerMayAccess(const QString &path);
// Writes `data` as the value `name` of type `type` (REG_SZ is 1, REG_BINARY 3) under
// HKEY_CURRENT_USER\`key`, exactly, as another program might: QSettings would escape a text
// beginning with "@".
bool writeRegistryValue(const QString &key, const QString &name, unsigned long type, const QByteArray &data);
#endif

// Whether the tests run under Wine, whose file system differs from Windows' in a few ways the tests
// name where they meet them.
#ifdef Q_OS_WIN
bool underWine();
#else
inline bool underWine()
{
    return false;
}
#endif

// Where the program makes each window's private folder: in the runtime folder on POSIX, in the
// temporary folder on Windows.
inline QString privateFoldersPlace()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
#endif
}

// Hides what a name starting with a dot names on POSIX: there the dot does it, on Windows the
// hidden mark, which makeFiles gives such a name so that a fixture means the same on both.
inline void hideDotName(const QString &path)
{
#ifdef Q_OS_WIN
    if (path.section(u'/', -1, -1, QString::SectionSkipEmpty).startsWith(u'.') && !setHiddenAttribute(path))
        qFatal("cannot hide %s", qPrintable(path));
#else
    Q_UNUSED(path);
#endif
}

// Writes files (content "x") into `dir`; names ending in "/" become folders. A name starting with a
// dot is hidden, as on POSIX (see hideDotName).
inline void makeFiles(const QString &dir, const QStringList &names)
{
    for (const QString &n : names) {
        if (n.endsWith(u'/')) {
            QDir(dir).mkpath(n);
            QString made = n.chopped(1);
            for (; !made.isEmpty(); made = made.section(u'/', 0, -2))
                hideDotName(dir + u'/' + made);
            continue;
        }
        const QString path = dir + u'/' + n;
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot make fixture file %s", qPrintable(n));
        f.write("x");
        f.close();
        hideDotName(path);
    }
}

// Acts on the next modal dialog, then lets the caller's exec() return. Whatever modal dialog is
// still open after `timeoutMs` is rejected, so that a broken test fails instead of hanging.
inline void whenModal(std::function<void(QWidget *)> act, int timeoutMs = 5000)
{
    // Owned by the application, so a timer still polling when the program ends is freed.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setObjectName(QStringLiteral("whenModal"));
    auto elapsed = std::make_shared<int>(0);
    auto acted = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, acted, act, timeoutMs] {
        *elapsed += 10;
        QWidget *w = QApplication::activeModalWidget();
        if (w && !*acted) {
            *acted = true;
            act(w);
            return;
        }
        if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                qWarning("a modal dialog was still open: rejected");
                d->reject();
            }
        } else if (*acted && !w) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Stops every whenModal helper still waiting: one a test left waiting for a dialog that never
// came must not act on the next test's dialog, nor on that test's variables.
inline void dropModalHelpers()
{
    for (QTimer *t :
         QCoreApplication::instance()->findChildren<QTimer *>(QStringLiteral("whenModal"), Qt::FindDirectChildrenOnly))
        delete t;
}

// A call held the way a file system that does not answer holds it, until the test opens the gate;
// open it before the test ends, so that no thread stays behind.
class Gate {
public:
    void pass()
    {
        std::unique_lock<std::mutex> hold(lock_);
        ++waiting_;
        opened_.wait(hold, [this] { return open_; });
        --waiting_;
    }
    void open()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        open_ = true;
        opened_.notify_all();
    }
    int waiting()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        return waiting_;
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
    int waiting_ = 0;
};

// A temporary folder on another file system than `near`, or null when this machine has none; see
// DVF_SECOND_FILE_SYSTEM. On POSIX /dev/shm (a tmpfs); on Windows the drive D:, which
// tools/windows/run-tests.sh maps to another host file system.
#ifdef Q_OS_WIN
#define DVF_SECOND_FILE_SYSTEM_PLACE "D:/dravina-test-XXXXXX"
#else
#define DVF_SECOND_FILE_SYSTEM_PLACE "/dev/shm/dravina-test-XXXXXX"
#endif
inline std::unique_ptr<QTemporaryDir> otherFileSystemThan(const QString &near)
{
    auto dir = std::make_unique<QTemporaryDir>(QStringLiteral(DVF_SECOND_FILE_SYSTEM_PLACE));
    if (!dir->isValid() || QStorageInfo(dir->path()).rootPath() == QStorageInfo(near).rootPath())
        return nullptr;
    return dir;
}

using TestFactory = std::unique_ptr<QObject> (*)();

inline std::vector<std::pair<const char *, TestFactory>> &registeredTests()
{
    static std::vector<std::pair<const char *, TestFactory>> tests;
    return tests;
}

struct RegisterTest {
    RegisterTest(const char *name, TestFactory make) { registeredTests().emplace_back(name, make); }
};

} // namespace testing

// Declares `var`, a folder on another file system than `near`, or skips the test with a message.
#define DVF_SECOND_FILE_SYSTEM(var, near)                                                                              \
    const std::unique_ptr<QTemporaryDir> var = testing::otherFileSystemThan(near);                                     \
    if (!var)                                                                                                          \
    QSKIP("no second file system here (" DVF_SECOND_FILE_SYSTEM_PLACE ")")

// A test program is one or more files, each with one test class registered by DVF_TEST_CLASS;
// test_main.cpp runs them all.
#define DVF_TEST_CLASS(TestClass)                                                                                      \
    static const testing::RegisterTest register##TestClass(                                                            \
        #TestClass, []() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); })
