#include "app/memory.h"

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

} // namespace app
