// How the process's heap treats large blocks. The program builds and serves pages of some
// hundreds of kilobytes, copied a few times as they are made: blocks the C library would
// map afresh each time (and fault in page by page) are kept on the heap instead, to be
// reused by the next copy. Start-up waits on exactly these copies.
#pragma once

namespace hunt {

// Called once, first thing at start. Where the system's heap already keeps such blocks,
// it does nothing.
void keepLargeBlocksOnHeap();

}  // namespace hunt
