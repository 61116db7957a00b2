#pragma once
// A file system that stops answering, as a network share does when its server has gone: a real
// FUSE mount whose daemon is stopped. POSIX only.
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <csignal>
#include <sys/types.h>

// A bindfs mount of `source` at `mountPoint` whose daemon is stopped: every call into it waits in
// the kernel until resume(). Made only where FUSE and bindfs are there (and the tests run as root).
class StoppedShare {
public:
    bool mount(const QString &source, const QString &mountPoint, QString *why)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()) {
            *why = QStringLiteral("bindfs is not installed");
            return false;
        }
        if (QProcess::execute(QStringLiteral("bindfs"), {source, mountPoint}) != 0) {
            *why = QStringLiteral("FUSE cannot mount here");
            return false;
        }
        mountPoint_ = mountPoint;
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("bindfs .* ") + mountPoint + u'$'});
        pgrep.waitForFinished();
        pid_ = pgrep.readAllStandardOutput().trimmed().split('\n').value(0).toInt();
        if (pid_ <= 0) {
            *why = QStringLiteral("the bindfs daemon was not found");
            return false;
        }
        return true;
    }
    void stop() { ::kill(pid_t(pid_), SIGSTOP); }
    void resume()
    {
        if (pid_ > 0)
            ::kill(pid_t(pid_), SIGCONT);
    }
    ~StoppedShare()
    {
        resume();
        if (!mountPoint_.isEmpty())
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), mountPoint_});
    }

private:
    QString mountPoint_;
    int pid_ = 0;
};
#endif
