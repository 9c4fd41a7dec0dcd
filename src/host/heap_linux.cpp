// glibc maps every block over its mmap threshold (128 KiB at first) on its own and unmaps
// it when freed, so each page copy paid its page faults again. Blocks under 4 MiB now come
// from the heap, which keeps up to 4 MiB free at its top for the next; larger ones (photos,
// finished files) are still mapped and given back as they go.
#include <malloc.h>

#include "host/heap.h"

namespace hunt {

void keepLargeBlocksOnHeap() {
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
}

}  // namespace hunt
