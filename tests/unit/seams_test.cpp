// The test seams as the program reads them: only well-formed values are taken, and anything
// else, or none at all, leaves the program as it is in a person's hands.
#include "host/seams.h"

#include <gtest/gtest.h>

#include "support.h"

namespace hunt {
namespace {

TEST(Seams, OnlyATimeFactorAboveZeroAndAtMostOneIsTaken) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"", 1.0},     {"0.1", 0.1},  {"1", 1.0},   {"0.25", 0.25}, {"0", 1.0},
      {"-0.5", 1.0}, {"2", 1.0},    {"10", 1.0},  {"0.1s", 1.0},  {" 0.1", 1.0},
      {"abc", 1.0},  {"1e-3", 1.0}, {"nan", 1.0}, {"inf", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(timeScaleFrom(c.text), c.want);
  }
}

TEST(Seams, OnlyAWholePortNumberIsTaken) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"", 0},    {"1", 1},   {"47843", 47843}, {"65535", 65535}, {"65536", 0}, {"0", 0},
      {"-80", 0}, {"80x", 0}, {" 80", 0},       {"8.0", 0},       {"abc", 0},   {"99999999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(portFrom(c.text), c.want);
  }
}

TEST(Seams, NoneSetLeavesTheProgramAsBuilt) {
  test::ScopedEnv none({{"HUNT_PORT", nullptr},
                        {"HUNT_BROWSER", nullptr},
                        {"HUNT_OPENER", nullptr},
                        {"HUNT_TIME_SCALE", nullptr},
                        {"HUNT_SITE", nullptr},
                        {"HUNT_SITE_CA", nullptr},
                        {"HUNT_INSTANCE", nullptr}});
  Seams s = seams();
  EXPECT_EQ(s.port, 0);
  EXPECT_TRUE(s.browser.empty());
  EXPECT_TRUE(s.opener.empty());
  EXPECT_EQ(s.timeScale, 1.0);
  EXPECT_TRUE(s.site.empty());
  EXPECT_TRUE(s.siteCA.empty());
  EXPECT_TRUE(s.instance.empty());
}

// The instance value goes into a header as it is, so only letters and digits are taken.
TEST(Seams, AnInstanceValueIsLettersAndDigitsOnly) {
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {{"abc123", "abc123"}, {"0f0F", "0f0F"}, {"a b", ""}, {"a\r\nX: y", ""}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::ScopedEnv env("HUNT_INSTANCE", c.text);
    EXPECT_EQ(seams().instance, c.want);
  }
}

}  // namespace
}  // namespace hunt
