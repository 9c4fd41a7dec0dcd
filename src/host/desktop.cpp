// The parts of the desktop layer that are the same on every system.
#include "host/desktop.h"

#include "host/app_info.h"
#include "host/disk.h"

namespace hunt {

std::string outputDir() {
  std::string dir = joinPath(documentsDir(), std::string(appInfo.Folder));
  // A failure is left for the write that follows to report.
  makeDirs(dir);
  return dir;
}

}  // namespace hunt
