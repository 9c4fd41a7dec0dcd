// Reading the test-time factor of the program's time limits.
#include "host/time_limits.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace hunt {

double timeScaleFrom(const char* text) {
  if (!text || !*text) return 1.0;
  double v = 0;
  const char* end = text + std::strlen(text);
  auto [at, err] = std::from_chars(text, end, v, std::chars_format::fixed);
  if (err != std::errc() || at != end) return 1.0;
  return v > 0 && v <= 1 ? v : 1.0;
}

double timeScale() {
  static const double scale = timeScaleFrom(std::getenv("HUNT_TIME_SCALE"));
  return scale;
}

std::chrono::milliseconds scaledLimit(std::chrono::milliseconds limit) {
  double s = timeScale();
  if (s == 1.0) return limit;
  auto ms = static_cast<std::chrono::milliseconds::rep>(static_cast<double>(limit.count()) * s);
  return std::chrono::milliseconds(ms < 1 ? 1 : ms);
}

}  // namespace hunt
