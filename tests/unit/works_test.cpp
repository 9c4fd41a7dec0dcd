// The saved-works list over a fixture folder, and stored records passed back compactly.
#include "store/works.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

namespace hunt {
namespace {
namespace fs = std::filesystem;

class SavedList : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hunt-works-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    const char* tz = std::getenv("TZ");
    hadTZ_ = tz != nullptr;
    if (tz) oldTZ_ = tz;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    if (hadTZ_)
      ::setenv("TZ", oldTZ_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // A file with the given content and modification time.
  void put(const std::string& name, const std::string& text, std::int64_t sec, long nsec) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    timespec times[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  std::string dir_;
  bool hadTZ_ = false;
  std::string oldTZ_;
};

TEST_F(SavedList, ListsEveryDotJsonNewestFirstWithTitlesWhereTheyCanBeRead) {
  put("notes.json", R"({"title":"רשימה","_summary":"3 תחנות","x":{"title":"inner"}})", 1700000000,
      500000000);
  put(".json", R"({"title":"no id"})", 1700000300, 0);
  put("broken.json", R"({"title":"cut off)", 1700000100, 0);
  put("UPPER.JSON", R"({"title":"not listed"})", 1700000400, 0);
  put("x.jso", "{}", 1700000400, 0);
  put("kinds.json", R"({"title":5,"_summary":"s","_summary":"last"})", 1700000200, 120000000);
  put("array.json", R"(["title","t"])", 1699999999, 0);
  fs::create_directory(dir_ + "/folder.json");  // cannot be read: skipped

  std::vector<SavedItem> items = listSavedIn(dir_);
  struct Want {
    std::string id, title, summary, updated;
  } want[] = {
      {"", "no id", "", "2023-11-14T22:18:20Z"},
      {"kinds", "", "last", "2023-11-14T22:16:40.12Z"},
      {"broken", "", "", "2023-11-14T22:15:00Z"},
      {"notes", "רשימה", "3 תחנות", "2023-11-14T22:13:20.5Z"},
      {"array", "", "", "2023-11-14T22:13:19Z"},
  };
  ASSERT_EQ(items.size(), std::size(want));
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(items[i].id, want[i].id);
    EXPECT_EQ(items[i].title, want[i].title);
    EXPECT_EQ(items[i].summary, want[i].summary);
    EXPECT_EQ(items[i].updated, want[i].updated);
  }
  EXPECT_EQ(savedJSON({items[3]}),
            "[{\"id\":\"notes\",\"title\":\"רשימה\",\"summary\":\"3 תחנות\","
            "\"updated\":\"2023-11-14T22:13:20.5Z\"}]");
}

TEST_F(SavedList, MissingOrEmptyFolderIsAnEmptyArray) {
  EXPECT_TRUE(listSavedIn(dir_ + "/none").empty());
  EXPECT_TRUE(listSavedIn(dir_).empty());
  EXPECT_EQ(savedJSON({}), "[]");
}

TEST(CompactJSON, KeepsValueOrderAndNumbersAndEscapesForPages) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" { \"b\" : [1, 2.50] ,\n\t\"a\":\"x y\\\" }\" } ", R"({"b":[1,2.50],"a":"x y\" }"})"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {R"({"t":"</script> & \\"})", R"({"t":"\u003c/script\u003e \u0026 \\"})"},
      {"\"\xE2\x80\xA8\"", "\"\\u2028\""},
      {" null ", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(compactJSON(c.in), c.out);
  }
}

TEST(ValidJSON, FollowsTheGrammar) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"{}", true},
      {" \n[1, -0.5e+3, 0, true, false, null, \"\"] \t", true},
      {R"({"a":{"b":[{"c":"\"\\\/\b\f\n\r\t\u05e9"}]}})", true},
      {"\"ש\xF0\x9F\xA7\xAD\"", true},
      {"\"\\ud83e\"", true},  // a lone surrogate, as a browser writes a cut emoji
      {"1e400", true},
      {"", false},
      {" ", false},
      {"{} {}", false},
      {"{", false},
      {"[1,]", false},
      {"{\"a\":1,}", false},
      {"{\"a\" 1}", false},
      {"{1:1}", false},
      {"01", false},
      {"-", false},
      {"1.", false},
      {".5", false},
      {"1e", false},
      {"+1", false},
      {"tru", false},
      {"nulls", false},
      {"'a'", false},
      {"\"a\tb\"", false},   // raw control character
      {"\"\\x41\"", false},  // unknown escape
      {"\"\\u12G4\"", false},
      {"\"\xff\"", false},
      {"\"\xC0\xAF\"", false},                                      // overlong
      {"\"\xED\xA0\x80\"", false},                                  // encoded surrogate
      {"\"\xF4\x90\x80\x80\"", false},                              // beyond U+10FFFF
      {"\"\xE2\x82\"", false},                                      // cut sequence
      {"\xEF\xBB\xBF{}", false},                                    // byte-order mark
      {std::string(100000, '[') + std::string(100000, ']'), true},  // deep, no stack overflow
      {std::string(100000, '['), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(validJSON(c.text), c.valid);
  }
}

// Random byte changes to a few records: the scanner must agree with nlohmann::json, except
// where the grammar allows what that library refuses (lone surrogates, huge numbers).
TEST(ValidJSON, AgreesWithAFullParserOnMutatedRecords) {
  const std::string seeds[] = {
      R"({"v":1,"kind":"hunt","title":"ציד \"גדול\"","seed":2147483647,"teams":[{"name":"א","color":"#e94f4f"}],"stations":[{"place":"מתחת\n","clue":"\u05e9 🧭","task":"","answer":"5 / חמש"}],"x":[1.5e-3,-0,true,false,null,{}]})",
      R"([{"a":[[],{}]},"\\\"\/",12.25E+2])",
  };
  std::mt19937 rng(12345);
  const char pool[] = "{}[],:\"\\ -+.0123456789eEtrufalsn\x01\x7f\xc3\xa9\xff\xd7";
  int compared = 0;
  for (const auto& seed : seeds) {
    for (int i = 0; i < 20000; ++i) {
      std::string t = seed;
      int edits = 1 + static_cast<int>(rng() % 3);
      for (int e = 0; e < edits; ++e) {
        std::size_t at = rng() % t.size();
        char c = pool[rng() % (sizeof pool - 1)];
        switch (rng() % 3) {
          case 0:
            t[at] = c;
            break;
          case 1:
            t.insert(t.begin() + static_cast<long>(at), c);
            break;
          default:
            t.erase(at, 1);
        }
      }
      bool ours = validJSON(t);
      std::string why;
      bool theirs = true;
      try {
        [[maybe_unused]] nlohmann::json parsed = nlohmann::json::parse(t);
      } catch (const nlohmann::json::exception& e) {
        theirs = false;
        why = e.what();
      }
      if (!theirs &&
          (why.find("surrogate") != std::string::npos || why.find("overflow") != std::string::npos))
        continue;
      ++compared;
      ASSERT_EQ(ours, theirs) << t << "\n" << why;
    }
  }
  EXPECT_GT(compared, 30000);
}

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
