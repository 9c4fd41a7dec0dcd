// Item files and phone game files against the real executable: names from titles, numbering,
// the bytes written, the file shown selected, and names that try to leave the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {
namespace fs = std::filesystem;

const std::string kTag = " - משחק לטלפון";

// Waits until the opener was asked to show that file selected.
bool shownSelected(Hunt& h, const std::string& path) {
  for (int i = 0; i < 250; ++i) {
    for (const auto& call : h.opened())
      if (call == std::vector<std::string>{"--select", path}) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(ShareServer, ItemFileHoldsTheDataAsPostedAndIsShown) {
  Hunt h;
  mode_t old = ::umask(077);
  std::string data = R"({"v":1,"kind":"hunt","title":"ציד: בגן?", "teams":[]})";
  Answer a = h.api("/api/itemfile", R"({"name":"ציד: בגן?","data":)" + data + "}");
  ::umask(old);
  ASSERT_EQ(a.status, 200) << a.body;
  std::string path = h.outputDir() + "/ציד בגן.hunt";
  EXPECT_EQ(a.body, nlohmann::json({{"path", path}}).dump() + "\n");
  EXPECT_EQ(slurp(path), data);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_TRUE(shownSelected(h, path));
}

TEST(ShareServer, ExportTwiceNumbersTheSecondFileAfterTheTagline) {
  Hunt h;
  std::string body = R"({"name":"המשחק","data":{"packed":"</script>xyz","n":3}})";
  std::string first = pathOf(h.api("/api/export", body));
  std::string second = pathOf(h.api("/api/export", body));
  EXPECT_EQ(first, h.outputDir() + "/המשחק" + kTag + ".html");
  EXPECT_EQ(second, h.outputDir() + "/המשחק" + kTag + " (2).html");
  std::string page = slurp(second);
  EXPECT_EQ(page, slurp(first));
  EXPECT_NE(page.find("var DATA = {\"packed\":\"\\u003c/script>xyz\",\"n\":3};"),
            std::string::npos);
  EXPECT_EQ(page.find(h.token()), std::string::npos);
  EXPECT_EQ(page.find("__DATA__"), std::string::npos);

  std::string empty = pathOf(h.api("/api/export", R"({"name":"בלי"})"));
  EXPECT_NE(slurp(empty).find("var DATA = null;"), std::string::npos);
}

TEST(ShareServer, NamesThatCannotBeFileNamesUseTheFallbackAndStayInTheFolder) {
  Hunt h;
  struct Case {
    std::string route, name, file;
  } cases[] = {
      {"/api/itemfile", "///", "dod ev ivadid.hunt"},
      {"/api/export", "<>:|?*", "dod ev ivadid" + kTag + ".html"},
      {"/api/itemfile", "../../../tmp/evil", ".. .. .. tmp evil.hunt"},
      {"/api/itemfile", "..", "dod ev ivadid (2).hunt"},
      {"/api/export", "", "dod ev ivadid" + kTag + " (2).html"},
      // Controls of writing direction alone, and one that would show "exe.txt" for txt.exe.
      {"/api/itemfile", "\u202E\u2066\u200F\u061C", "dod ev ivadid (3).hunt"},
      {"/api/export", "a\u202Etxt.exe", "atxt.exe" + kTag + ".html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json body = {{"name", c.name}, {"data", {{"kind", "hunt"}}}};
    EXPECT_EQ(pathOf(h.api(c.route, body.dump())), h.outputDir() + "/" + c.file);
  }
  EXPECT_EQ(namesIn(h.outputDir()).size(), std::size(cases));
  EXPECT_EQ(namesIn(h.root() + "/docs"), std::vector<std::string>{"dod ev ivadid"});
}

// Titles of 60 characters (the most a name keeps) of one to four bytes each, for the three
// outputs, twice each: every file is written, its name fits Linux's 255 bytes with the
// number of the second, and the title is cut only where the name would not fit.
TEST(ShareServer, LongTitlesOfWideCharactersGiveNamesThatFit) {
  Hunt h;
  struct Out {
    std::string route, member, value, tail;
  } outs[] = {
      {"/api/itemfile", "data", R"({"kind":"hunt"})", ".hunt"},
      {"/api/export", "data", R"({"packed":"x","n":1})", kTag + ".html"},
      {"/api/docx", "doc", R"({"blocks":[]})", ".docx"},
  };
  struct Case {
    std::string ch;
    std::size_t kept[3];  // characters the names keep: item, phone and Word file
  } cases[] = {
      {"a", {60, 60, 60}},
      {"ש", {60, 60, 60}},
      {"€", {60, 60, 60}},
      {"😀", {60, 54, 60}},
  };
  for (const auto& c : cases) {
    std::string title;
    for (int i = 0; i < 60; ++i) title += c.ch;
    for (std::size_t o = 0; o < std::size(outs); ++o) {
      SCOPED_TRACE(c.ch + outs[o].tail);
      std::string body =
          R"({"name":")" + title + R"(",")" + outs[o].member + "\":" + outs[o].value + "}";
      std::string base;
      for (std::size_t i = 0; i < c.kept[o]; ++i) base += c.ch;
      for (const char* number : {"", " (2)"}) {
        Answer a = h.api(outs[o].route, body);
        ASSERT_EQ(a.status, 200) << a.body;
        std::string tail = outs[o].tail;
        tail.insert(tail.rfind('.'), number);
        EXPECT_EQ(pathOf(a), h.outputDir() + "/" + base + tail);
        EXPECT_LE((base + tail).size(), 255u);
        EXPECT_TRUE(fs::exists(pathOf(a)));
      }
    }
  }
}

TEST(ShareServer, BadBodiesWriteNothing) {
  Hunt h;
  struct Case {
    std::string route, body;
  } cases[] = {
      {"/api/itemfile", "{"},
      {"/api/itemfile", R"({"name":5,"data":{}})"},
      {"/api/itemfile", R"({"name":"x"})"},  // nothing to write
      {"/api/export", ""},
      {"/api/export", R"({"name":["x"],"data":{}})"},
      {"/api/export", "[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route + " " + c.body);
    Answer a = h.api(c.route, c.body, "POST");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kBad);
  }
  EXPECT_TRUE(namesIn(h.outputDir()).empty());
}

TEST(ShareServer, AFolderThatCannotBeWrittenAnswersSaveFailed) {
  TempDir home;
  std::ofstream(home.path + "/docs/dod ev ivadid") << "a file where the folder should be";
  Hunt::Options opts;
  opts.home = &home;
  Hunt h(opts);
  for (const char* route : {"/api/itemfile", "/api/export"}) {
    SCOPED_TRACE(route);
    EXPECT_EQ(h.api(route, R"({"name":"x","data":{}})").body, "{\"error\":\"השמירה לא הצליחה\"}\n");
  }
}

}  // namespace
}  // namespace hunt::test
