// The test-time factor of the program's limits: only a plain decimal in (0, 1] shortens
// them, and a process started without the variable keeps every limit exactly.
#include "host/time_limits.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hunt {
namespace {

using namespace std::chrono_literals;

TEST(TimeLimits, OnlyAFactorAboveZeroAndAtMostOneIsTaken) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {nullptr, 1.0}, {"", 1.0},     {"0.1", 0.1},  {"1", 1.0},   {"0.25", 0.25},
      {"0", 1.0},     {"-0.5", 1.0}, {"2", 1.0},    {"10", 1.0},  {"0.1s", 1.0},
      {" 0.1", 1.0},  {"abc", 1.0},  {"1e-3", 1.0}, {"nan", 1.0}, {"inf", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    EXPECT_DOUBLE_EQ(timeScaleFrom(c.text), c.want);
  }
}

TEST(TimeLimits, WithoutTheVariableEveryLimitIsKept) {
  // The unit tests run without it, as the program does in a person's hands.
  ASSERT_EQ(std::getenv("HUNT_TIME_SCALE"), nullptr);
  EXPECT_EQ(timeScale(), 1.0);
  for (auto limit : {1ms, 250ms, 3000ms, 8000ms, 10000ms, 45000ms})
    EXPECT_EQ(scaledLimit(limit), limit);
}

}  // namespace
}  // namespace hunt
