// File helpers: names from titles, numbered free paths, whole-file replacement under
// concurrent writers, exclusive creation of files for the person, and RFC 3339 times.
#include "store/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace hunt {
namespace {
namespace fs = std::filesystem;

struct TempFolder {
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "hunt-files-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempFolder() { fs::remove_all(path); }
  std::string path;
};

void touch(const std::string& path, const std::string& text = "x") {
  std::ofstream(path) << text;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SafeName, TitlesBecomeNamesThatStayInTheirFolder) {
  const std::string fb = "dod ev ivadid";
  std::string hebrew70, hebrew60;
  for (int i = 0; i < 70; ++i) hebrew70 += "א";
  for (int i = 0; i < 60; ++i) hebrew60 += "א";
  struct Case {
    std::string title, expected;
  } cases[] = {
      {"a/b: c?", "a b c"},
      {"  שלום...  ", "שלום"},
      {"a   b \t c", "a b c"},
      {"//\\\\//", fb},
      {"", fb},
      {" . . ", fb},
      {"..", fb},
      {"../../etc/passwd", ".. .. etc passwd"},
      {"a<>|*\"b", "a b"},
      {"x\x01\x1f"
       "y\n\rz",
       "x y z"},
      {std::string("a\0b", 3), "a b"},
      {"\xC2\xA0שם\xC2\xA0\xC2\xA0טוב\xC2\xA0", "שם טוב"},  // no-break space
      {"\xE3\x80\x80"
       "a"
       "\xE2\x80\x83"
       "b",
       "a b"},  // ideographic and em spaces
      {"\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a"},  // zero width space is no space
      {std::string(70, 'q'), std::string(60, 'q')},
      {hebrew70, hebrew60},                                        // characters, not bytes
      {std::string(59, 'q') + " yz", std::string(59, 'q') + " "},  // the cut's end stays
      {"v1.0.", "v1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(safeName(c.title, fb), c.expected);
  }
}

TEST(FreePath, NumbersFromTwoAndOnlyAbsentCountsAsFree) {
  TempFolder d;
  EXPECT_EQ(freePath(d.path, "X", ".hunt"), d.path + "/X.hunt");
  touch(d.path + "/X (2).hunt");
  EXPECT_EQ(freePath(d.path, "X", ".hunt"), d.path + "/X.hunt");
  touch(d.path + "/X.hunt");
  EXPECT_EQ(freePath(d.path, "X", ".hunt"), d.path + "/X (3).hunt");
  // A dangling link is taken: writing there would follow it out of the folder.
  fs::create_symlink("/nonexistent/target", d.path + "/L.pdf");
  EXPECT_EQ(freePath(d.path, "L", ".pdf"), d.path + "/L (2).pdf");
  EXPECT_EQ(freePath(d.path, "X - משחק לטלפון", ".html"), d.path + "/X - משחק לטלפון.html");
}

TEST(FreePath, GivesUpWhenNoCandidateCanBeChecked) {
  TempFolder d;
  // Every candidate's check fails (the name is too long), so none is known to be free.
  std::string longBase(300, 'n');
  EXPECT_FALSE(freePath(d.path, longBase, ".hunt", 50).has_value());
  EXPECT_FALSE(freePath(d.path, longBase, ".hunt").has_value());
}

TEST(WriteFileSafe, CreatesFoldersAndReplacesWholeWithFixedModes) {
  TempFolder d;
  mode_t old = ::umask(077);  // modes must not depend on the umask
  std::string path = d.path + "/a/b/prefs.json";
  ASSERT_EQ(writeFileSafe(path, "first"), std::nullopt);
  ASSERT_EQ(writeFileSafe(path, "second, longer"), std::nullopt);
  ::umask(old);
  EXPECT_EQ(slurp(path), "second, longer");
  EXPECT_EQ(modeOf(path), 0644);
  EXPECT_EQ(modeOf(d.path + "/a"), 0755);
  EXPECT_EQ(modeOf(d.path + "/a/b"), 0755);
  EXPECT_EQ(namesIn(d.path + "/a/b"), std::vector<std::string>{"prefs.json"});
}

TEST(WriteFileSafe, AFailedRenameKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder d;
  // The target is a folder that is not empty, so the rename over it fails.
  fs::create_directories(d.path + "/draft.json/inner");
  std::optional<std::string> err = writeFileSafe(d.path + "/draft.json", "{}");
  ASSERT_TRUE(err.has_value());
  EXPECT_NE(err->find("draft.json"), std::string::npos);
  EXPECT_EQ(namesIn(d.path), std::vector<std::string>{"draft.json"});
  // A path under a file cannot get its folder.
  touch(d.path + "/plain");
  EXPECT_TRUE(writeFileSafe(d.path + "/plain/x.json", "{}").has_value());
}

TEST(WriteFileSafe, ConcurrentWritersOfOnePathNeverShowAPartialFile) {
  TempFolder d;
  std::string path = d.path + "/saved/0123456789abcdef0123.json";
  // Each writer's content is one letter repeated, so any mix or cut is visible.
  const std::size_t size = 1 << 20;
  ASSERT_EQ(writeFileSafe(path, std::string(size, 'a')), std::nullopt);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0}, failed{0};
  std::thread reader([&] {
    while (!stop) {
      std::string s = slurp(path);
      if (s.size() != size || s.find_first_not_of(s[0]) != std::string::npos) ++bad;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 15; ++i)
        if (writeFileSafe(path, std::string(size, static_cast<char>('b' + w)))) ++failed;
    });
  }
  for (auto& t : writers) t.join();
  stop = true;
  reader.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(namesIn(d.path + "/saved").size(), 1u);  // no temporary file left behind
}

TEST(CreateFile, NeverReplacesOrFollowsAndHasMode0644) {
  TempFolder d;
  mode_t old = ::umask(077);
  EXPECT_EQ(createFile(d.path + "/new.hunt", "{\"kind\":\"hunt\"}"), CreateStatus::ok);
  ::umask(old);
  EXPECT_EQ(slurp(d.path + "/new.hunt"), "{\"kind\":\"hunt\"}");
  EXPECT_EQ(modeOf(d.path + "/new.hunt"), 0644);
  EXPECT_EQ(createFile(d.path + "/new.hunt", "other"), CreateStatus::exists);
  EXPECT_EQ(slurp(d.path + "/new.hunt"), "{\"kind\":\"hunt\"}");
  fs::create_symlink(d.path + "/outside", d.path + "/link.hunt");
  EXPECT_EQ(createFile(d.path + "/link.hunt", "x"), CreateStatus::exists);
  EXPECT_FALSE(fs::exists(d.path + "/outside"));
  EXPECT_EQ(createFile(d.path + "/missing/x.hunt", "x"), CreateStatus::failed);
}

TEST(ReadFile, ReadsRegularFilesOnly) {
  TempFolder d;
  std::string got;
  touch(d.path + "/f", std::string("a\0b", 3));
  ASSERT_TRUE(readFile(d.path + "/f", got));
  EXPECT_EQ(got, std::string("a\0b", 3));
  EXPECT_FALSE(readFile(d.path, got));
  EXPECT_FALSE(readFile(d.path + "/none", got));
  ASSERT_EQ(::mkfifo((d.path + "/pipe.json").c_str(), 0644), 0);
  EXPECT_FALSE(readFile(d.path + "/pipe.json", got));  // must not wait for a writer
}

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

TEST(Rfc3339, LocalTimeCarriesTheZoneOffset) {
  std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
  bool had = std::getenv("TZ") != nullptr;
  ::setenv("TZ", "IST-2", 1);
  ::tzset();
  EXPECT_EQ(localRFC3339(1700000000, 250000000), "2023-11-15T00:13:20.25+02:00");
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  EXPECT_EQ(localRFC3339(1700000000, 0), "2023-11-14T22:13:20Z");
  if (had)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace hunt
