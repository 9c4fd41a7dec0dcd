// Windows form of the running mark: a named mutex that the process never releases or
// closes; the system removes it when the last copy holding it ends.
#include "host/running_mark.h"
#include "host/win32.h"

namespace hunt {

void markRunning() {
  ::CreateMutexW(nullptr, FALSE, win::wide(kRunningMark).c_str());
}

}  // namespace hunt
