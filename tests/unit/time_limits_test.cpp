// The test-time factor of the program's limits: a process started without the variable
// keeps every limit exactly (which values are taken: seams_test.cpp).
#include "host/time_limits.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hunt {
namespace {

using namespace std::chrono_literals;

TEST(TimeLimits, WithoutTheVariableEveryLimitIsKept) {
  // The unit tests run without it, as the program does in a person's hands.
  ASSERT_EQ(std::getenv("HUNT_TIME_SCALE"), nullptr);
  EXPECT_EQ(timeScale(), 1.0);
  for (auto limit : {1ms, 250ms, 3000ms, 8000ms, 10000ms, 45000ms})
    EXPECT_EQ(scaledLimit(limit), limit);
}

}  // namespace
}  // namespace hunt
