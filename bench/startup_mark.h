// Marks the steps of a start, for startup-profile.sh (in the bare window, and in the private copy
// of the program that it builds); silent unless STARTUP_MARKS is set. One line on standard error
// per step of the start, "T <step> <ms since the start> <RSS KB> <peak RSS KB>". The start's
// moment comes from bench_run_timed in STARTUP_T0 (steady clock, ns).
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline void startupMark(const char *step)
{
    static const bool on = std::getenv("STARTUP_MARKS") != nullptr;
    if (!on)
        return;
    static const long long t0 = [] {
        const char *v = std::getenv("STARTUP_T0");
        return v ? std::atoll(v) : 0LL;
    }();
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    long rss = 0, peak = 0;
    if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (!std::strncmp(line, "VmRSS:", 6))
                rss = std::atol(line + 6);
            else if (!std::strncmp(line, "VmHWM:", 6))
                peak = std::atol(line + 6);
        }
        std::fclose(f);
    }
    std::fprintf(stderr, "T %s\t%.3f\t%ld\t%ld\n", step, double(now - t0) / 1e6, rss, peak);
}
