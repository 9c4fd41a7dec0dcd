// The Windows heap serves blocks up to about half a megabyte itself and reuses them when
// freed, which covers the program's pages.
#include "host/heap.h"

namespace hunt {

void keepLargeBlocksOnHeap() {}

}  // namespace hunt
