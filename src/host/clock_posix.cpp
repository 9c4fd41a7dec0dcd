// POSIX form of the clock: the local zone's offset as the C library knows it (TZ included).
#include <ctime>

#include "host/clock.h"

namespace hunt {

int utcOffsetAt(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return 0;
  return static_cast<int>(tm.tm_gmtoff);
}

}  // namespace hunt
