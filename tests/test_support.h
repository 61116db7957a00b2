#pragma once
// Shared by the test programs: a private environment, a recording desktop, fixture folders
// and a helper that answers modal dialogs.
#include "main_window/form1.h"
#include "app/desktop.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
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
struct TestEnv {
    QTemporaryDir config;
    QTemporaryDir runtime;
    TestEnv()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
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

// Writes files (content "x") into `dir`; names ending in "/" become folders.
inline void makeFiles(const QString &dir, const QStringList &names)
{
    for (const QString &n : names) {
        if (n.endsWith(u'/')) {
            QDir(dir).mkpath(n);
            continue;
        }
        const QString path = dir + u'/' + n;
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot make fixture file %s", qPrintable(n));
        f.write("x");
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

// The real window, shown, with the recording desktop and, when given, volumes of the test's.
inline std::unique_ptr<Form1> openWindow(RecordingDesktop &desktop, QList<fs::Volume> volumes = {})
{
    Form1::Services s;
    s.desktop = &desktop;
    if (!volumes.isEmpty())
        s.volumes = [volumes] { return volumes; };
    auto f = std::make_unique<Form1>(s);
    f->show();
    if (!QTest::qWaitForWindowExposed(f.get()))
        qFatal("window not exposed");
    return f;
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
    std::unique_ptr<Form1> open(QList<fs::Volume> volumes = {}) { return openWindow(desktop_, volumes); }

    std::unique_ptr<QTemporaryDir> dir_;
    RecordingDesktop desktop_;
};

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

// A test program is one or more files, each with one test class registered by DVF_TEST_CLASS;
// test_main.cpp runs them all.
#define DVF_TEST_CLASS(TestClass)                                                                                      \
    static const testing::RegisterTest register##TestClass(                                                            \
        #TestClass, []() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); })
