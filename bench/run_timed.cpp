// Runs one command and prints "SECONDS PEAK_KB STATUS": the time from just before it is started
// to its end, and its peak RSS (from wait4). With --listed the command is a window that says
// "listed <steady clock ns> <peak KB>" on standard output when its final caption is set, as the
// program does under DRAVINA_FILES_REPORT_LISTED: the time and peak are then taken from that line,
// as bench_listing takes them. Otherwise the command's standard output goes to /dev/null.
// Usage: bench_run_timed [--listed] COMMAND [ARG...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    int first = 1;
    const bool listed = argc > 1 && std::strcmp(argv[1], "--listed") == 0;
    if (listed)
        ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: bench_run_timed [--listed] COMMAND [ARG...]\n");
        return 2;
    }
    int out[2] = {-1, -1};
    if (listed && ::pipe2(out, O_CLOEXEC) != 0)
        return 1;
    const auto from = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        // The start's moment, for a build that marks the steps of its start (startup_mark.h).
        char t0[32];
        std::snprintf(t0, sizeof t0, "%lld",
                      static_cast<long long>(
                          std::chrono::duration_cast<std::chrono::nanoseconds>(from.time_since_epoch()).count()));
        ::setenv("STARTUP_T0", t0, 1);
        const int to = listed ? out[1] : ::open("/dev/null", O_WRONLY);
        ::dup2(to, STDOUT_FILENO);
        ::execvp(argv[first], argv + first);
        std::perror(argv[first]);
        ::_exit(127);
    }
    std::string said;
    if (listed) {
        ::close(out[1]);
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, size_t(n));
        ::close(out[0]);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const auto to = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(to - from).count();
    long peakKb = usage.ru_maxrss;
    if (listed) {
        long long ns = 0;
        long kb = 0;
        const size_t at = said.find("listed ");
        if (at == std::string::npos || std::sscanf(said.c_str() + at, "listed %lld %ld", &ns, &kb) != 2) {
            std::printf("nan 0 %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            return 0;
        }
        // The steady clock is the system's monotonic clock, the same in both processes.
        seconds =
            double(ns - std::chrono::duration_cast<std::chrono::nanoseconds>(from.time_since_epoch()).count()) / 1e9;
        peakKb = kb;
    }
    std::printf("%.4f %ld %d\n", seconds, peakKb, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
