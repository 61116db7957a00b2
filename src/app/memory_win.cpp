#include "app/memory.h"

namespace app {

// The Windows heap gives big blocks their own memory, released when they are freed.
void returnBigBlocksWhenFreed() {}

long peakMemoryKb()
{
    return -1;
}

} // namespace app
