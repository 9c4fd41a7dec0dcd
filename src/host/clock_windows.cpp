// Windows form of the clock: the local zone's offset from the system's own zone rules.
#include "host/clock.h"
#include "host/win32.h"

namespace hunt {

int utcOffsetAt(std::int64_t seconds) {
  std::int64_t ticks = seconds * 10000000 + win::kUnixEpochTicks;
  if (ticks < 0) return 0;
  FILETIME utcFile{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc, local;
  // The current zone, with its daylight-saving rule applied to that date.
  if (!::FileTimeToSystemTime(&utcFile, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return 0;
  FILETIME localFile;
  if (!::SystemTimeToFileTime(&local, &localFile)) return 0;
  return static_cast<int>((win::ticksOf(localFile) - ticks) / 10000000);
}

}  // namespace hunt
