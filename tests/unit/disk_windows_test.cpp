// The Windows file layer: paths joined and split with backslashes (drive roots and shares
// kept whole), Hebrew and emoji names through every call, modification times, replacement
// over an open file, and names that are not files at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/clock.h"
#include "host/disk.h"
#include "host/win32.h"
#include "support.h"

namespace hunt {
namespace {
using test::slurp;
using test::TempFolder;

// Exercises the Windows file layer first on path text alone and then on real files in a temporary
// folder. The calls build on each other: makeDirs prepares a folder, createNewFile fills a file,
// replaceFile moves one over another, and slurp, pathFree and listFolder show the result. An empty
// optional means success for makeDirs, replaceFile and removeFile, while createNewFile answers a
// status. Times and sharing are set up through the Windows API itself, so they do not rest on the
// layer being tested.
TEST(WindowsPaths, JoinAndParent) {
  EXPECT_EQ(joinPath("C:\\Users\\דנה", "Documents"), "C:\\Users\\דנה\\Documents");
  EXPECT_EQ(joinPath("C:\\", "x"), "C:\\x");
  // A separator already at the end is kept, of either kind, and no second one is added.
  EXPECT_EQ(joinPath("C:/a/", "x"), "C:/a/x");
  EXPECT_EQ(joinPath("", "x"), "x");
  // A root is its own parent, so walking upward stops there. A share's root keeps its final
  // backslash, C:x is relative to the drive's current folder and gives C:, and a bare name gives
  // the current folder.
  struct Case {
    std::string path, parent;
  } cases[] = {
      {"C:\\a\\b.json", "C:\\a"},
      {"C:\\a", "C:\\"},
      {"C:\\", "C:\\"},
      {"C:x", "C:"},
      {"a\\b", "a"},
      {"b.json", "."},
      {"C:/a/b", "C:/a"},
      {"\\\\srv\\share\\f", "\\\\srv\\share\\"},
      {"\\x", "\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(parentDir(c.path), c.parent);
  }
}

TEST(WindowsFiles, HebrewAndEmojiNamesThroughEveryCall) {
  TempFolder d;
  // The emoji lies outside the 16-bit range and takes two UTF-16 units, so a conversion that
  // handles only single units would spoil the name.
  std::string dir = joinPath(d / "תיקייה 🧭", "עמוק");
  ASSERT_EQ(makeDirs(dir), std::nullopt);
  ASSERT_EQ(makeDirs(dir), std::nullopt);  // again: nothing to do
  std::string file = joinPath(dir, "ציד אוצרות 🗺.hunt");
  EXPECT_TRUE(pathFree(file));
  ASSERT_EQ(createNewFile(file, "שלום", true), CreateStatus::ok);
  EXPECT_FALSE(pathFree(file));
  EXPECT_EQ(slurp(file), "שלום");
  std::string err;
  // A taken name has its own status, apart from other failures, so a caller can tell it from a
  // folder that cannot be written.
  EXPECT_EQ(createNewFile(file, "x", false, &err), CreateStatus::exists);
  EXPECT_NE(err.find("ציד אוצרות 🗺.hunt"), std::string::npos);

  std::string other = joinPath(dir, "אחר.tmp");
  ASSERT_EQ(createNewFile(other, "חדש", true), CreateStatus::ok);
  ASSERT_EQ(replaceFile(other, file), std::nullopt);
  EXPECT_EQ(slurp(file), "חדש");
  EXPECT_TRUE(pathFree(other));

  std::vector<FolderEntry> entries = listFolder(dir);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "ציד אוצרות 🗺.hunt");
  EXPECT_TRUE(entries[0].regular);
  EXPECT_TRUE(entries[0].timeKnown);
  std::vector<FolderEntry> top = listFolder(d.path);
  // One entry, although a folder and a file lie deeper: the listing does not descend.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "תיקייה 🧭");
  EXPECT_FALSE(top[0].regular);

  ASSERT_EQ(removeFile(file), std::nullopt);
  EXPECT_EQ(removeFile(file), std::nullopt);  // already gone: no error
  EXPECT_TRUE(pathFree(file));
}

TEST(WindowsFiles, ModificationTimesAreSecondsAndNanosSince1970) {
  TempFolder d;
  std::string file = d / "t.json";
  ASSERT_EQ(createNewFile(file, "{}", false), CreateStatus::ok);
  HANDLE h = ::CreateFileW(win::wide(file).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 2023-11-14T22:13:20.5Z in 100-nanosecond ticks since 1601.
  ULONGLONG ticks = 1700000000ULL * 10000000 + 5000000 + 116444736000000000ULL;
  // FILETIME holds the count as two 32-bit halves, low half first; the first cast keeps just the
  // low bits.
  FILETIME t{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  ASSERT_TRUE(::SetFileTime(h, nullptr, nullptr, &t));
  ::CloseHandle(h);
  std::vector<FolderEntry> e = listFolder(d.path);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].seconds, 1700000000);
  // The half second is 5000000 ticks of 100 nanoseconds, which makes 500000000 nanoseconds.
  EXPECT_EQ(e[0].nanos, 500000000);
}

TEST(WindowsFiles, LocalTimeOffsetIsAWholeZone) {
  // The start of 1970, then a November and a July date, so a zone with summer time is asked on
  // both sides of its change.
  for (std::int64_t t : {0LL, 1700000000LL, 1720000000LL}) {
    int offset = utcOffsetAt(t);
    EXPECT_LE(offset < 0 ? -offset : offset, 14 * 3600);
    // Zones lie on quarter hours, 900 seconds: +05:45 is 20700 seconds, or 23 quarters. The
    // remainder is 0 for negative offsets too.
    EXPECT_EQ(offset % 900, 0);
  }
}

TEST(WindowsFiles, ReplacesAFileThatIsBeingRead) {
  if (test::underWine()) GTEST_SKIP() << "wine has no rename with POSIX semantics";
  TempFolder d;
  std::string file = d / "draft.json";
  ASSERT_EQ(createNewFile(file, "old", false), CreateStatus::ok);
  // A reader of the program's own kind shares deletion, so a replacement goes through.
  HANDLE reader = ::CreateFileW(win::wide(file).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_EQ(createNewFile(d / "n.tmp", "new", true), CreateStatus::ok);
  // The reader's handle must still be open at this point, or the case would be an ordinary
  // replacement.
  EXPECT_EQ(replaceFile(d / "n.tmp", file), std::nullopt);
  ::CloseHandle(reader);
  EXPECT_EQ(slurp(file), "new");
}

TEST(WindowsFiles, FailuresCarryTheSystemsText) {
  TempFolder d;
  std::string err;
  EXPECT_EQ(createNewFile(joinPath(d / "missing", "x.hunt"), "x", false, &err),
            CreateStatus::failed);
  // rfind with position 0 looks only at the start, so this asks whether the message begins with
  // the action and the path.
  EXPECT_EQ(err.rfind("open " + joinPath(d / "missing", "x.hunt") + ": ", 0), 0u) << err;
  // The 7 is "open " with five characters plus ": " with two, so a longer message has the system's
  // own text after them. Its wording is not compared, as it depends on the system's language.
  EXPECT_GT(err.size(), joinPath(d / "missing", "x.hunt").size() + 7);
  test::touch(d / "file");
  // A plain file stands in the place of a parent folder, so the folder below it cannot be made.
  FileError e = makeDirs(joinPath(d / "file", "sub"));
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->rfind("mkdir ", 0), 0u) << *e;
  EXPECT_TRUE(replaceFile(d / "none", d / "other").has_value());
}

}  // namespace
}  // namespace hunt
