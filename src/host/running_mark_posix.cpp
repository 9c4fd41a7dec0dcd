// POSIX form of the running mark: none. Packages replace files of a running program
// safely here (the old file stays open under no name), so nothing looks for it.
#include "host/running_mark.h"

namespace hunt {

void markRunning() {}

}  // namespace hunt
