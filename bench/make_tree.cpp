// Makes the folders tree-bench.sh lists, with empty files named like "File_0000001_MixedCase.ext"
// (ten extensions in turn). Plain system calls on two threads: a million files in seconds.
// Usage: bench_make_tree wide DIR   100 folders of 100 folders, 100 files in each of those
//        bench_make_tree deep DIR   200 nested folders, 5 files at each level
//        bench_make_tree flat DIR N N files in DIR itself
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char *const Exts[] = {"txt", "TXT", "jpg", "c", "cpp", "doc", "pdf", "tar.gz", "md", "h"};

std::string fileName(long n)
{
    char name[64];
    std::snprintf(name, sizeof name, "File_%07ld_MixedCase.%s", n, Exts[(n - 1) % 10]);
    return name;
}

void makeFolder(const std::string &path)
{
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

void makeFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// Files first..last (numbered from 1) into `folder`.
void fill(const std::string &folder, long first, long last)
{
    for (long n = first; n <= last; ++n)
        makeFile(folder + '/' + fileName(n));
}

// Splits the `count` jobs over two threads.
template <typename Job>
void onTwoThreads(long count, Job job)
{
    std::thread other([&] {
        for (long i = 1; i < count; i += 2)
            job(i);
    });
    for (long i = 0; i < count; i += 2)
        job(i);
    other.join();
}

void wide(const std::string &root)
{
    constexpr long Top = 100, Sub = 100, Files = 100;
    makeFolder(root);
    for (long t = 0; t < Top; ++t) {
        char top[32];
        std::snprintf(top, sizeof top, "/Dir_%03ld", t + 1);
        makeFolder(root + top);
    }
    onTwoThreads(Top * Sub, [&](long leaf) {
        char path[64];
        std::snprintf(path, sizeof path, "/Dir_%03ld/Dir_%05ld", leaf / Sub + 1, leaf + 1);
        const std::string folder = root + path;
        makeFolder(folder);
        fill(folder, leaf * Files + 1, (leaf + 1) * Files);
    });
}

void deep(const std::string &root)
{
    constexpr long Depth = 200, Files = 5;
    std::string folder = root;
    makeFolder(folder);
    for (long level = 0; level < Depth; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "/D_%03ld", level + 1);
        folder += name;
        makeFolder(folder);
        fill(folder, level * Files + 1, (level + 1) * Files);
    }
}

void flat(const std::string &root, long n)
{
    makeFolder(root);
    constexpr long Chunk = 10000;
    onTwoThreads((n + Chunk - 1) / Chunk, [&](long c) { fill(root, c * Chunk + 1, std::min(n, (c + 1) * Chunk)); });
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "wide") == 0)
        wide(argv[2]);
    else if (argc >= 3 && std::strcmp(argv[1], "deep") == 0)
        deep(argv[2]);
    else if (argc >= 4 && std::strcmp(argv[1], "flat") == 0)
        flat(argv[2], std::atol(argv[3]));
    else {
        std::fprintf(stderr, "usage: bench_make_tree wide|deep DIR | flat DIR N\n");
        return 2;
    }
    // Written out before anything is timed, so that the write-back does not slow the readings.
    ::sync();
    return 0;
}
