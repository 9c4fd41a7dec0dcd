// The job store: what a job keeps, and expiry by the next addJob after two hours,
// with the store's clock set by the test.
#include "server/jobs.h"

#include <gtest/gtest.h>

#include <set>

#include "host/seams.h"

namespace hunt {
namespace {

using Clock = std::chrono::steady_clock;

TEST(Jobs, KeepDataAndPartsAsGivenAndAbsentAsAbsent) {
  std::string a =
      addJob(std::string(" {\"k\": [1, 2]} "), std::vector<std::string>{"signs", "clues"});
  std::string b = addJob(std::nullopt, std::nullopt);
  auto ja = getJob(a);
  auto jb = getJob(b);
  ASSERT_TRUE(ja && jb);
  EXPECT_EQ(ja->data, " {\"k\": [1, 2]} ");
  EXPECT_EQ(ja->parts, (std::vector<std::string>{"signs", "clues"}));
  EXPECT_FALSE(jb->data.has_value());
  EXPECT_FALSE(jb->parts.has_value());
  EXPECT_EQ(getJob("00000000000000000000"), nullptr);
  EXPECT_EQ(getJob(""), nullptr);
}

TEST(Jobs, AnOldJobLastsUntilTheNextAddJobSweepsIt) {
  Clock::time_point t0 = Clock::now();
  Clock::time_point now = t0;
  setTestClock([&now] { return now; });

  std::string a = addJob(std::string("1"), std::nullopt);
  now = t0 + kJobLife;  // exactly two hours: stays
  std::string b = addJob(std::string("2"), std::nullopt);
  EXPECT_NE(getJob(a), nullptr);

  now = t0 + kJobLife + std::chrono::nanoseconds(1);          // a is now strictly too old
  for (int i = 0; i < 3; ++i) EXPECT_NE(getJob(a), nullptr);  // reading never removes
  std::string c = addJob(std::string("3"), std::nullopt);
  EXPECT_EQ(getJob(a), nullptr);
  EXPECT_NE(getJob(b), nullptr);
  EXPECT_NE(getJob(c), nullptr);

  setTestClock(nullptr);
}

}  // namespace
}  // namespace hunt
