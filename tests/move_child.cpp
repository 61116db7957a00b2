// Moves one file across file systems and is killed by the test half way: `move_child FROM TO
// [--hidden]`. Says "piece" on its output after the first piece, then holds the copy there.
#include "fs/file_ops.h"
#include "fs/file_ops_testing.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    fs::CopyControl control;
    fs::seams::Faults faults;
    faults.hiddenNameOnly = argc > 3 && std::strcmp(argv[3], "--hidden") == 0;
    control.progress = [](qint64, qint64) {
        std::fputs("piece\n", stdout);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::hours(1)); // until the test kills it
    };
    try {
        fs::seams::renameNoReplace(QByteArray(argv[1]), QByteArray(argv[2]), control, faults);
    } catch (...) {
        return 1;
    }
    return 0;
}
