// Dates and times as the program writes them: RFC 3339 for the saved-works list, the W3C
// form (UTC, whole seconds) for a Word file's properties, the local date that the site's
// announcements are compared with. The arithmetic is the same on every system; only the
// local zone's offset comes from the system (clock_posix.cpp, clock_windows.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace hunt {

// The local time zone's offset from UTC, in seconds, at that moment (0 when unknown).
int utcOffsetAt(std::int64_t seconds);

// RFC 3339 date and time with the given offset from UTC in seconds ("Z" when it is 0) and
// up to nine fraction digits, trailing zeros dropped (no fraction at all when it is 0).
std::string rfc3339(std::int64_t seconds, std::int64_t nanos, int offsetSeconds);

// The same in the local time zone of the process.
std::string localRFC3339(std::int64_t seconds, std::int64_t nanos);

// The W3C date and time of a moment in UTC, whole seconds ("2026-12-14T07:05:09Z").
std::string w3cTime(std::chrono::system_clock::time_point t);

// Today's date in the local time zone, "YYYY-MM-DD".
std::string localDate();

}  // namespace hunt
