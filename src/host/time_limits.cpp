// Reading the test-time factor of the program's time limits.
#include "host/time_limits.h"

#include "host/seams.h"

namespace hunt {

double timeScale() {
  return seams().timeScale;
}

std::chrono::milliseconds scaledLimit(std::chrono::milliseconds limit) {
  double s = timeScale();
  if (s == 1.0) return limit;
  auto ms = static_cast<std::chrono::milliseconds::rep>(static_cast<double>(limit.count()) * s);
  return std::chrono::milliseconds(ms < 1 ? 1 : ms);
}

}  // namespace hunt
