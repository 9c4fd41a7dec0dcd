// The portable part of the clock: civil dates from seconds since 1970, in any offset.
#include "host/clock.h"

#include <cstdio>

namespace hunt {
namespace {

// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  // Counting from 1 March of year 0 puts the leap day last in each counted year, so month lengths
  // follow one formula.
  z += 719468;
  // Division truncates toward zero, so a negative count is shifted first to keep doe within 0 to
  // 146096.
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the counted year but belong to the next civil one: day 0 gives y
  // 1969, mp 10, hence 1970-01-01.
  if (m <= 2) ++y;
}

}  // namespace

std::string rfc3339(std::int64_t seconds, std::int64_t nanos, int offsetSeconds) {
  std::int64_t local = seconds + offsetSeconds;
  // Rounds down before 1970 too: local -1 gives day -1 and second 86399, 23:59:59 on 1969-12-31.
  std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  std::int64_t secOfDay = local - days * 86400;
  std::int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(y), m, d,
                static_cast<int>(secOfDay / 3600), static_cast<int>(secOfDay / 60 % 60),
                static_cast<int>(secOfDay % 60));
  std::string out = buf;
  if (nanos > 0) {
    std::snprintf(buf, sizeof buf, ".%09lld", static_cast<long long>(nanos % 1000000000));
    // The zero padding keeps the place value: 5000000 nanoseconds become ".005000000", then
    // ".005".
    std::string frac = buf;
    while (frac.back() == '0') frac.pop_back();
    out += frac;
  }
  if (offsetSeconds == 0) return out + "Z";
  // The sign is written separately, so -12600 gives "-03:30".
  int off = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', off / 3600,
                off / 60 % 60);
  return out + buf;
}

std::string localRFC3339(std::int64_t seconds, std::int64_t nanos) {
  // The offset is that of the given moment, not of now, so daylight saving follows the date.
  return rfc3339(seconds, nanos, utcOffsetAt(seconds));
}

std::string w3cTime(std::chrono::system_clock::time_point t) {
  auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
  return rfc3339(secs, 0, 0);
}

std::string localDate() {
  auto now =
      std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return rfc3339(now, 0, utcOffsetAt(now)).substr(0, 10);
}

}  // namespace hunt
