#pragma once
// Work done as a user the file modes apply to: the tests run as root, who reads whatever the modes
// say. POSIX only.
#include <QByteArray>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace testing {

// Runs `work` in a child process as the user "nobody", whom file modes apply to (the tests run
// as root, who reads whatever the modes say); its answer, or nothing with `why` set.
inline std::optional<QByteArray> asNobody(const std::function<QByteArray()> &work, QString *why)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        *why = QStringLiteral("no pipe");
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        constexpr uid_t Nobody = 65534;
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0
                || ::setresuid(Nobody, Nobody, Nobody) != 0))
            ::_exit(3);
        const QByteArray data = work();
        for (qsizetype at = 0; at < data.size();) {
            const ssize_t put = ::write(out[1], data.constData() + at, size_t(data.size() - at));
            if (put <= 0)
                ::_exit(4);
            at += put;
        }
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray data;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        data.append(buffer, got);
    }
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = QStringLiteral("the child did not end well (status %1)").arg(status);
        return std::nullopt;
    }
    return data;
}

} // namespace testing
