// Stored records passed back compactly: the title and summary read from a saved work.
#include "store/works.h"

#include <gtest/gtest.h>

namespace hunt {
namespace {

TEST(ReadTitles, TopLevelStringsOnlyWithEscapesDecoded) {
  struct Case {
    std::string text, title, summary;
  } cases[] = {
      {R"({"title":"a","_summary":"b"})", "a", "b"},
      {R"({"\u0074itle":"\u05e9\ud83e\udded","_summary":"x\ud83ey"})", "ש🧭", "x\xEF\xBF\xBDy"},
      {R"({"title":"a","title":5,"_summary":["s"]})", "a", ""},
      {R"({"t":{"title":"inner"},"title":"outer"})", "outer", ""},
      {R"(["title","x"])", "", ""},
      {R"({"title":"a","_summary":"b")", "", ""},  // cut off: not JSON
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string title = "stale", summary = "stale";
    readTitles(c.text, title, summary);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(summary, c.summary);
  }
}

}  // namespace
}  // namespace hunt
