// File helpers: names from titles, numbered free paths, whole-file replacement under
// concurrent writers, exclusive creation of files for the person, and RFC 3339 times.
// What only POSIX has (modes, links, pipes, time zones by TZ) is in files_posix_test.cpp.
#include "store/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support.h"

namespace hunt {
namespace {
using test::namesIn;
using test::slurp;
using test::TempFolder;
using test::touch;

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

// The controls of writing direction can make a name read as another type ("txt.exe" shown
// as "exe.txt"): they leave the name, on every system; alone they give the fallback.
TEST(SafeName, ControlsOfWritingDirectionAreDropped) {
  const std::string fb = "dod ev ivadid";
  struct Case {
    std::string title, expected;
  } cases[] = {
      {"\u202E", fb},
      {"\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u061C", fb},
      {" \u202E . \u2069 ", fb},
      {"photo\u202Egpj.exe", "photogpj.exe"},
      {"a \u2067b\u2069 c", "a b c"},
      {"שלום\u200F", "שלום"},
      {"\u200D\u2060a\u202F", "\u200D\u2060a"},  // joiners are not direction controls
      {std::string(59, 'q') + "\u202E" + "rs", std::string(59, 'q') + "r"},  // not counted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(safeName(c.title, fb), c.expected);
  }
}

// Bytes that are not UTF-8 (overlong forms, encoded surrogates, cut sequences) become one
// U+FFFD each, as the Windows form's conversion makes them, so the name is the same valid
// UTF-8 on both systems; an overlong dot or slash is no dot or slash.
TEST(SafeName, BytesThatAreNotUTF8BecomeReplacementCharacters) {
  const std::string fb = "dod ev ivadid";
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string title, expected;
  } cases[] = {
      {"\xC0\xAE\xC0\xAE", r + r + r + r},  // overlong ".."
      {"a\xC0\xAF"
       "b",
       "a" + r + r + "b"},  // overlong "/"
      {"\xED\xA0\xBD"
       "x",
       r + r + r + "x"},                    // encoded surrogate
      {"x\xF0\x9F\xA7", "x" + r + r + r},   // emoji cut short
      {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
      {"ok\xFF.", "ok" + r},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(safeName(c.title, fb), c.expected);
  }
}

// Names Windows keeps for devices would open the device instead of a file there: the write
// would "succeed" and keep nothing. They are changed on every system.
TEST(SafeName, NamesOfWindowsDevicesAreNeverUsedAsTheyAre) {
  const std::string fb = "dod ev ivadid";
  struct Case {
    std::string title, expected;
  } cases[] = {
      {"CON", "CON_"},
      {"con", "con_"},
      {"Nul", "Nul_"},
      {"prn", "prn_"},
      {"aUx", "aUx_"},
      {"COM1", "COM1_"},
      {"lpt9", "lpt9_"},
      {"COM\xC2\xB9", "COM\xC2\xB9_"},  // superscript one
      {"con.2024", "con_.2024"},
      {"NUL.tar.gz", "NUL_.tar.gz"},
      {"con .x", "con_ .x"},
      {"  aux...  ", "aux_"},
      {"CON:", "CON_"},  // the colon becomes a space, which is trimmed
      // Not devices: other digits, longer or shorter stems, the name further in.
      {"COM0", "COM0"},
      {"COM10", "COM10"},
      {"LPT", "LPT"},
      {"CONSOLE", "CONSOLE"},
      {"con2", "con2"},
      {"my con", "my con"},
      {"x.con", "x.con"},
      {"קון", "קון"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(safeName(c.title, fb), c.expected);
  }
}

TEST(FreePath, NumbersFromTwoAndOnlyAbsentCountsAsFree) {
  TempFolder d;
  EXPECT_EQ(freePath(d.path, "X", ".hunt"), d / "X.hunt");
  touch(d / "X (2).hunt");
  EXPECT_EQ(freePath(d.path, "X", ".hunt"), d / "X.hunt");
  touch(d / "X.hunt");
  EXPECT_EQ(freePath(d.path, "X", ".hunt"), d / "X (3).hunt");
  EXPECT_EQ(freePath(d.path, "X - משחק לטלפון", ".html"), d / "X - משחק לטלפון.html");
  touch(d / "ציד 🧭.hunt");
  EXPECT_EQ(freePath(d.path, "ציד 🧭", ".hunt"), d / "ציד 🧭 (2).hunt");
}

TEST(FreePath, GivesUpWhenNoCandidateCanBeChecked) {
  TempFolder d;
  // Every candidate's check fails (the name is too long), so none is known to be free.
  std::string longBase(300, 'n');
  EXPECT_FALSE(freePath(d.path, longBase, ".hunt", 50).has_value());
  EXPECT_FALSE(freePath(d.path, longBase, ".hunt").has_value());
}

TEST(WriteFileSafe, CreatesFoldersAndReplacesWhole) {
  TempFolder d;
  std::string path = joinPath(joinPath(d / "a", "שמורים"), "prefs.json");
  ASSERT_EQ(writeFileSafe(path, "first"), std::nullopt);
  ASSERT_EQ(writeFileSafe(path, "second, longer"), std::nullopt);
  EXPECT_EQ(slurp(path), "second, longer");
  EXPECT_EQ(namesIn(joinPath(d / "a", "שמורים")), std::vector<std::string>{"prefs.json"});
}

TEST(WriteFileSafe, AFailedRenameKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder d;
  // The target is a folder that is not empty, so the rename over it fails.
  ASSERT_EQ(makeDirs(joinPath(d / "draft.json", "inner")), std::nullopt);
  std::optional<std::string> err = writeFileSafe(d / "draft.json", "{}");
  ASSERT_TRUE(err.has_value());
  EXPECT_NE(err->find("draft.json"), std::string::npos);
  EXPECT_EQ(namesIn(d.path), std::vector<std::string>{"draft.json"});
  // A path under a file cannot get its folder.
  touch(d / "plain");
  EXPECT_TRUE(writeFileSafe(joinPath(d / "plain", "x.json"), "{}").has_value());
}

TEST(WriteFileSafe, ConcurrentWritersOfOnePathNeverShowAPartialFile) {
  TempFolder d;
  std::string saved = d / "saved";
  std::string path = joinPath(saved, "0123456789abcdef0123.json");
  // Each writer's content is one letter repeated, so any mix or cut is visible.
  const std::size_t size = 1 << 20;
  ASSERT_EQ(writeFileSafe(path, std::string(size, 'a')), std::nullopt);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0}, failed{0};
  std::thread reader([&] {
    while (!stop) {
      std::string s = slurp(path);
      if (s.size() != size || s.find_first_not_of(s[0]) != std::string::npos) ++bad;
      // Wine cannot replace a file that is open, so there the reader leaves gaps for the
      // writers' retries; Windows 10 and POSIX replace it under the reader's feet.
      if (test::underWine()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
  EXPECT_EQ(namesIn(saved).size(), 1u);  // no temporary file left behind
}

TEST(CreateFile, NeverReplacesAnything) {
  TempFolder d;
  std::string path = d / "ציד.hunt";
  EXPECT_EQ(createFile(path, "{\"kind\":\"hunt\"}"), CreateStatus::ok);
  EXPECT_EQ(slurp(path), "{\"kind\":\"hunt\"}");
  EXPECT_EQ(createFile(path, "other"), CreateStatus::exists);
  EXPECT_EQ(slurp(path), "{\"kind\":\"hunt\"}");
  ASSERT_EQ(makeDirs(d / "folder.hunt"), std::nullopt);
  EXPECT_EQ(createFile(d / "folder.hunt", "x"), CreateStatus::exists);
  EXPECT_EQ(createFile(joinPath(d / "missing", "x.hunt"), "x"), CreateStatus::failed);
}

TEST(MoveNew, GivesTheNameOnlyWhenNothingHasIt) {
  TempFolder d;
  touch(d / "a.part", "whole");
  EXPECT_EQ(moveNew(d / "a.part", d / "ציד.hunt"), CreateStatus::ok);
  EXPECT_EQ(slurp(d / "ציד.hunt"), "whole");
  EXPECT_EQ(namesIn(d.path), std::vector<std::string>{"ציד.hunt"});
  touch(d / "b.part", "other");
  std::string err;
  EXPECT_EQ(moveNew(d / "b.part", d / "ציד.hunt", &err), CreateStatus::exists);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(slurp(d / "ציד.hunt"), "whole");
  EXPECT_EQ(slurp(d / "b.part"), "other");
  ASSERT_EQ(makeDirs(d / "folder.hunt"), std::nullopt);
  EXPECT_EQ(moveNew(d / "b.part", d / "folder.hunt"), CreateStatus::exists);
  EXPECT_EQ(moveNew(d / "none.part", d / "x.hunt"), CreateStatus::failed);
}

TEST(WriteNumbered, ShowsOnlyWholeFilesAndNumbersTakenNames) {
  TempFolder d;
  EXPECT_EQ(writeNumbered(d.path, "ציד", ".hunt", "one"), d / "ציד.hunt");
  EXPECT_EQ(writeNumbered(d.path, "ציד", ".hunt", "two"), d / "ציד (2).hunt");
  EXPECT_EQ(slurp(d / "ציד.hunt"), "one");
  EXPECT_EQ(slurp(d / "ציד (2).hunt"), "two");
  EXPECT_EQ(namesIn(d.path), (std::vector<std::string>{"ציד (2).hunt", "ציד.hunt"}))
      << "no temporary file stays";
  EXPECT_EQ(writeNumbered(d / "missing", "x", ".hunt", "x"), std::nullopt);
}

// Titles of 60 characters of one to four bytes each, for the three outputs: the base keeps
// as many whole characters as let the name, with its label, the largest number freePath
// gives and its extension, fit the file system's limit, and the files can be written.
TEST(OutputBase, NamesFitTheLimitWithTheirLabelAndNumbering) {
  TempFolder d;
  const std::string tag = " - משחק לטלפון";
  struct Out {
    std::string label, ext;
  } outs[] = {{"", ".hunt"}, {tag, ".html"}, {"", ".docx"}, {"", ".pdf"}};
  for (const char* ch : {"a", "ש", "€", "😀"}) {
    std::string title;
    for (int i = 0; i < 60; ++i) title += ch;
    for (const Out& o : outs) {
      SCOPED_TRACE(std::string(ch) + o.ext);
      std::string base = outputBase(title, o.label, o.ext);
      ASSERT_TRUE(base.ends_with(o.label));
      std::string kept = base.substr(0, base.size() - o.label.size());
      EXPECT_TRUE(title.starts_with(kept));
      EXPECT_EQ(kept.size() % std::string(ch).size(), 0u) << "whole characters only";
      EXPECT_LE(nameLength(base + " (10000)" + o.ext), kMaxNameLength);
      if (kept != title) {
        EXPECT_GT(nameLength(kept + ch + o.label + " (10000)" + o.ext), kMaxNameLength)
            << "cut no more than needed";
      }
#ifdef _WIN32
      // The Windows tests run under wine, which keeps names in UTF-8 on a Linux disk: its
      // 255-byte limit is narrower than Windows' 255 UTF-16 units, so a name within the
      // Windows limit may still not be written there.
      if ((base + " (2)" + o.ext).size() > 255) continue;
#endif
      auto first = writeNumbered(d.path, base, o.ext, "x");
      auto second = writeNumbered(d.path, base, o.ext, "x");
      ASSERT_TRUE(first && second);
      EXPECT_EQ(*second, joinPath(d.path, base + " (2)" + o.ext));
    }
  }
  EXPECT_EQ(outputBase("", "", ".hunt"), "dod ev ivadid");
}

TEST(ReadFile, ReadsRegularFilesOnly) {
  TempFolder d;
  std::string got;
  touch(d / "f", std::string("a\0b", 3));
  ASSERT_TRUE(readFile(d / "f", got));
  EXPECT_EQ(got, std::string("a\0b", 3));
  EXPECT_FALSE(readFile(d.path, got));
  EXPECT_FALSE(readFile(d / "none", got));
}

}  // namespace
}  // namespace hunt
