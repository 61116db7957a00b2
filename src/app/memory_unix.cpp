#include "app/memory.h"

#include <QFile>

#include <malloc.h>

namespace app {

void returnBigBlocksWhenFreed()
{
#ifdef M_MMAP_THRESHOLD
    // A fixed threshold: glibc would otherwise raise it to the size of each big block freed, so
    // that the next ones come from the heap, which is rarely given back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace app
