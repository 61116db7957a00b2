// Moves one file across file systems and is killed by the test half way: `move_child FROM TO
// [--hidden]`. Says "piece" on its output after the first piece, then holds the copy there.
#include "fs/file_ops.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    if (argc > 3 && std::strcmp(argv[3], "--hidden") == 0)
        fs::detail::unnamedCopies = false;
    fs::detail::holdCopies = true;
    fs::CopyControl control;
    control.progress = [](qint64, qint64) {
        std::fputs("piece\n", stdout);
        std::fflush(stdout);
    };
    try {
        fs::renameNoReplace(QByteArray(argv[1]), QByteArray(argv[2]), control);
    } catch (...) {
        return 1;
    }
    return 0;
}
