// The clock's texts: RFC 3339 in any offset, the W3C form of a Word file's properties and
// the local date, on every system (the zone's own offset: files_posix_test, the Windows
// tests).
#include "host/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace hunt {
namespace {

TEST(Rfc3339, OffsetsAndFractions) {
  struct Case {
    std::int64_t sec, nanos;
    int offset;
    const char* expected;
  } cases[] = {
      {0, 0, 0, "1970-01-01T00:00:00Z"},
      {1700000000, 123456789, 0, "2023-11-14T22:13:20.123456789Z"},
      {1700000000, 120000000, 0, "2023-11-14T22:13:20.12Z"},
      {1700000000, 1, 0, "2023-11-14T22:13:20.000000001Z"},
      {1700000000, 500000000, 7200, "2023-11-15T00:13:20.5+02:00"},
      {1700000000, 0, -(5 * 3600 + 30 * 60), "2023-11-14T16:43:20-05:30"},
      {951782400, 0, 0, "2000-02-29T00:00:00Z"},
      {-1, 0, 0, "1969-12-31T23:59:59Z"},
      {-62135596800, 0, 0, "0001-01-01T00:00:00Z"},  // the zero time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(rfc3339(c.sec, c.nanos, c.offset), c.expected);
  }
}

TEST(W3CTime, UtcWholeSecondsRoundedDown) {
  using std::chrono::system_clock;
  const system_clock::time_point epoch{};
  const auto t = epoch + std::chrono::seconds(1797231909);  // 2026-12-14T07:05:09Z
  EXPECT_EQ(w3cTime(epoch), "1970-01-01T00:00:00Z");
  EXPECT_EQ(w3cTime(t + std::chrono::milliseconds(999)), "2026-12-14T07:05:09Z");
  EXPECT_EQ(w3cTime(epoch - std::chrono::milliseconds(1)), "1969-12-31T23:59:59Z");
}

TEST(LocalDate, YearMonthDayWithHyphens) {
  std::string d = localDate();
  ASSERT_EQ(d.size(), 10u) << d;
  EXPECT_EQ(d[4], '-');
  EXPECT_EQ(d[7], '-');
}

}  // namespace
}  // namespace hunt
