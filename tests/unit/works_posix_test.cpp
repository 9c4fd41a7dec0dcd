// The saved-works list over a fixture folder with set modification times (POSIX: the times
// are set with utimensat and read in the zone TZ names).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "store/works.h"

namespace hunt {
namespace {
namespace fs = std::filesystem;

// Gives each test a new, empty folder and a fixed UTC zone, so the expected timestamps do not
// depend on the machine. TearDown deletes the folder and puts TZ back, since the environment is
// shared by the whole process.
class SavedList : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs this writable string rather than a temporary.
    std::string tmpl = (fs::temp_directory_path() / "hunt-works-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    const char* tz = std::getenv("TZ");
    // Kept apart from the value because an unset TZ and an empty one mean different zones.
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
    // The unnamed stream closes at the end of this statement; a write flushed after utimensat
    // would replace the chosen modification time.
    std::ofstream(path, std::ios::binary) << text;
    timespec times[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  std::string dir_;
  bool hadTZ_ = false;
  std::string oldTZ_;
};

TEST_F(SavedList, ListsEveryWorkNewestFirstWithTitlesWhereTheyCanBeRead) {
  put("0123456789abcdef0001.json",
      R"({"title":"רשימה","_summary":"3 תחנות","x":{"title":"inner"}})", 1700000000, 500000000);
  // Names that are not ids are not listed: neither /api/load nor /api/delete reaches them.
  put(".json", R"({"title":"no id"})", 1700000300, 0);
  put("notes.json", R"({"title":"not an id"})", 1700000300, 0);
  put("0123456789ABCDEF0001.json", R"({"title":"upper-case id"})", 1700000300, 0);
  put("0123456789abcdef000.json", R"({"title":"short id"})", 1700000300, 0);
  // Broken JSON under a valid id is still listed, only with empty title and summary.
  put("0123456789abcdef0002.json", R"({"title":"cut off)", 1700000100, 0);
  put("UPPER.JSON", R"({"title":"not listed"})", 1700000400, 0);
  put("x.jso", "{}", 1700000400, 0);
  // A title that is not a string reads as empty, and the last of two equal keys wins. The
  // 120000000 ns appear as ".12", without trailing zeros.
  put("0123456789abcdef0003.json", R"({"title":5,"_summary":"s","_summary":"last"})", 1700000200,
      120000000);
  // The highest id gets the oldest time, so sorting by id in either direction would fail the
  // expected order 3, 2, 1, 4.
  put("0123456789abcdef0004.json", R"(["title","t"])", 1699999999, 0);
  fs::create_directory(dir_ + "/0123456789abcdef0005.json");  // cannot be read: skipped

  std::vector<SavedItem> items = listSavedIn(dir_);
  struct Want {
    std::string id, title, summary, updated;
  } want[] = {
      {"0123456789abcdef0003", "", "last", "2023-11-14T22:16:40.12Z"},
      {"0123456789abcdef0002", "", "", "2023-11-14T22:15:00Z"},
      {"0123456789abcdef0001", "רשימה", "3 תחנות", "2023-11-14T22:13:20.5Z"},
      {"0123456789abcdef0004", "", "", "2023-11-14T22:13:19Z"},
  };
  // Stops the test on a size mismatch, which keeps want[i] and items[2] below in range.
  ASSERT_EQ(items.size(), std::size(want));
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(items[i].id, want[i].id);
    EXPECT_EQ(items[i].title, want[i].title);
    EXPECT_EQ(items[i].summary, want[i].summary);
    EXPECT_EQ(items[i].updated, want[i].updated);
  }
  EXPECT_EQ(savedJSON({items[2]}),
            "[{\"id\":\"0123456789abcdef0001\",\"title\":\"רשימה\",\"summary\":\"3 תחנות\","
            "\"updated\":\"2023-11-14T22:13:20.5Z\"}]");
}

TEST_F(SavedList, MissingOrEmptyFolderIsAnEmptyArray) {
  EXPECT_TRUE(listSavedIn(dir_ + "/none").empty());
  EXPECT_TRUE(listSavedIn(dir_).empty());
  EXPECT_EQ(savedJSON({}), "[]");
}

}  // namespace
}  // namespace hunt
