// Ids: fresh ones are 20 lowercase hex digits and distinct, and the check takes exactly
// those (a pattern compiled here is the independent judge).
#include "host/ids.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace hunt {
namespace {

const std::regex kIDPattern("^[0-9a-f]{20}$");

TEST(IDs, NewIdsAreTwentyLowercaseHexDigitsAndDistinct) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    std::string id = newID();
    ASSERT_TRUE(std::regex_match(id, kIDPattern)) << id;
    ASSERT_TRUE(isID(id)) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);
}

TEST(IDs, TheCheckTakesTwentyLowercaseHexDigitsOnly) {
  const std::string cases[] = {
      "0123456789abcdef0123",
      "ffffffffffffffffffff",
      "00000000000000000000",
      "0123456789abcdef012",
      "0123456789abcdef01234",
      "0123456789ABCDEF0123",
      "0123456789abcdef012g",
      "../../prefs",
      "",
      "0123456789abcdef012\n",
      " 0123456789abcdef0123",
      std::string("0123456789abcdef012\0", 20),
      "0123456789abcdef01.json",
      "\xD7\x90"
      "123456789abcdef012",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(isID(c), std::regex_match(c, kIDPattern));
  }
}

}  // namespace
}  // namespace hunt
