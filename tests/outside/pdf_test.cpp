// /api/pdf with the real browser: Debian's Chromium, through a wrapper that keeps it off the
// network, prints the kit page of the real executable. The files are read back with
// poppler's pdfinfo and pdftotext: page counts, the credit line on every page, Hebrew text
// that can be extracted, no browser header or footer, and numbered names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string sample() {
  return slurp(
      (fs::path(__FILE__).parent_path().parent_path() / "fixtures/sample_hunt.json").string());
}

// The standard output of a shell command.
std::string capture(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string quoted(const std::string& path) {
  return "'" + std::regex_replace(path, std::regex("'"), "'\\''") + "'";
}

int pageCount(const std::string& pdf) {
  std::smatch m;
  std::string info = capture("pdfinfo " + quoted(pdf) + " 2>/dev/null");
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The text of each page.
std::vector<std::string> pageTexts(const std::string& pdf) {
  std::string text = capture("pdftotext -enc UTF-8 " + quoted(pdf) + " - 2>/dev/null");
  std::vector<std::string> pages;
  std::size_t start = 0, ff;
  while ((ff = text.find('\f', start)) != std::string::npos) {
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}

// A program whose browser is Debian's Chromium for printing (windows are only recorded).
struct PdfHunt {
  PdfHunt() {
    std::string script = dir.path + "/browser.sh";
    std::ofstream out(script);
    out << "#!/bin/sh\ncase \" $* \" in *\" --headless=new \"*) ;; *) exit 0;; esac\n"
        << "exec /usr/bin/chromium --host-resolver-rules='MAP * ~NOTFOUND , EXCLUDE 127.0.0.1' "
           "--disable-background-networking --disable-component-update --disable-sync \"$@\"\n";
    out.close();
    fs::permissions(script, fs::perms::owner_all);
    hunt.emplace(Hunt::Options{.home = &dir});
  }
  // Prints and gives the answer. A browser run may take far longer than an ordinary
  // request on a loaded machine: the wait is the route's own deadline and some.
  Answer pdf(const std::string& name, const std::string& data, const std::string& parts = "null") {
    std::string body = "{\"name\":" + name + ",\"data\":" + data + ",\"parts\":" + parts + "}";
    std::string req = "POST /api/pdf HTTP/1.1\r\nHost: " + hunt->host() +
                      "\r\nConnection: close\r\nX-Token: " + hunt->token() +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return parseAnswer(rawExchange(hunt->port(), req, 150s));
  }
  std::string folder() const { return hunt->outputDir(); }
  // The path an answer names.
  static std::string pathOf(const Answer& a) {
    std::smatch m;
    return std::regex_search(a.body, m, std::regex("\"path\":\"([^\"]+)\"")) ? std::string(m[1])
                                                                             : "";
  }
  TempDir dir;
  std::optional<Hunt> hunt;
};

// A record with n used stations, the given teams and mode.
std::string record(int stations, int teams, const std::string& mode = "phone") {
  std::string s = "{\"seed\":7,\"title\":\"ערכה\",\"mode\":\"" + mode + "\",\"stations\":[";
  for (int i = 1; i <= stations; ++i)
    s += std::string(i > 1 ? "," : "") + "{\"place\":\"מקום " + std::to_string(i) +
         "\",\"clue\":\"רמז\",\"task\":\"משימה\"}";
  s += "],\"teams\":[";
  for (int i = 1; i <= teams; ++i) s += std::string(i > 1 ? "," : "") + "{}";
  return s + "],\"treasure\":{\"place\":\"ארון\",\"clue\":\"רמז אחרון\",\"msg\":\"כל הכבוד\"}}";
}

TEST(Pdf, TheSampleKitInBothModes) {
  PdfHunt p;
  std::string data = sample();
  std::string paper =
      std::regex_replace(data, std::regex("\"mode\": \"phone\""), "\"mode\": \"paper\"");
  ASSERT_NE(paper, data);
  const std::string title = "dod ev ivadid של חנוכה";
  // Guide, 4 sign pages, a card page for each of 3 teams, a page of help cards, 3 sheets,
  // the treasure page and 3 certificates; in paper mode the guide's extra table takes a
  // second page.
  struct Case {
    std::string data, file;
    int pages;
  } cases[] = {{data, title + ".pdf", 16}, {paper, title + " (2).pdf", 17}};
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.file);
    Answer a = p.pdf("\"" + title + "\"", c.data);
    ASSERT_EQ(a.status, 200) << a.body;
    std::string path = p.folder() + "/" + c.file;
    EXPECT_EQ(a.body, "{\"path\":\"" + path + "\"}\n");
    EXPECT_EQ(pageCount(path), c.pages);
    auto pages = pageTexts(path);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.pages));
    for (std::size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      EXPECT_NE(pages[i].find("tovrel.example"), std::string::npos) << "the credit line";
      EXPECT_NE(pages[i].find("dod ev ivadid"), std::string::npos);
      EXPECT_EQ(pages[i].find("127.0.0.1"), std::string::npos) << "no browser footer";
      EXPECT_EQ(pages[i].find("/kit"), std::string::npos) << "no browser footer";
    }
    EXPECT_NE(pages[0].find("מדריך למארגן"), std::string::npos) << "Hebrew text is extractable";
    EXPECT_NE(pages.back().find("תעודת הוקרה"), std::string::npos);
    // The opener runs detached: its record comes on its own time, after the answer.
    auto opened = p.hunt->waitOpened(n + 1);
    ASSERT_EQ(opened.size(), n + 1);
    EXPECT_EQ(opened.back(), std::vector<std::string>{path});
  }
  EXPECT_FALSE(fs::exists(p.folder() + "/" + title + ".pdf.part.pdf"));
}

TEST(Pdf, PageCountsOfEdgeRecords) {
  PdfHunt p;
  struct Case {
    const char* name;
    std::string data, parts;
    int pages;
  } cases[] = {
      {"five stations: three sign pages", record(5, 2), "[\"signs\"]", 3},
      {"seven cards fill one card page", record(6, 1), "[\"clues\"]", 1},
      {"thirteen cards take two pages a team", record(12, 2), "[\"clues\"]", 4},
      // guide, sign, a card a team, help card, sheets, treasure, certificates
      {"no used station: the treasure's parts", record(0, 2), "null", 1 + 1 + 2 + 1 + 2 + 3},
      {"a record of another shape", "\"not a hunt\"", "[\"treasure\",\"sheets\"]", 2 + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = p.pdf("\"edge\"", c.data, c.parts);
    ASSERT_EQ(a.status, 200) << a.body;
    std::string path = PdfHunt::pathOf(a);
    EXPECT_EQ(pageCount(path), c.pages);
    for (const auto& text : pageTexts(path))
      EXPECT_NE(text.find("tovrel.example"), std::string::npos);
  }
}

TEST(Pdf, MarkupPrintsAsText) {
  PdfHunt p;
  // Latin letters around the markup keep it in one left-to-right run, so the extracted text
  // keeps its order.
  Answer a = p.pdf("\"<b>x</b>\"",
                   R"({"title":"a<b>b</b>c & d","stations":[{"place":"x<script>y</script>z"}]})",
                   "[\"guide\"]");
  ASSERT_EQ(a.status, 200) << a.body;
  std::string path = PdfHunt::pathOf(a);
  EXPECT_EQ(fs::path(path).filename(), "b x b.pdf");
  // pdftotext marks the direction of runs with invisible controls; they are dropped here.
  std::string text = std::regex_replace(
      pageTexts(path).at(0), std::regex("\xE2\x80[\x8E\x8F\xAA-\xAE]|\xE2\x81[\xA6-\xA9]"), "");
  EXPECT_NE(text.find("a<b>b</b>c & d"), std::string::npos) << text;
  EXPECT_NE(text.find("x<script>y</script>z"), std::string::npos) << text;
}

TEST(Pdf, TwoAtOnceBothPrint) {
  PdfHunt p;
  Answer answers[2];
  std::thread a([&] { answers[0] = p.pdf("\"same\"", record(3, 2)); });
  std::thread b([&] { answers[1] = p.pdf("\"same\"", record(4, 2)); });
  a.join();
  b.join();
  std::set<std::string> paths;
  for (const auto& ans : answers) {
    ASSERT_EQ(ans.status, 200) << ans.body;
    paths.insert(PdfHunt::pathOf(ans));
  }
  EXPECT_EQ(paths, (std::set<std::string>{p.folder() + "/same.pdf", p.folder() + "/same (2).pdf"}));
  for (const auto& path : paths) EXPECT_GT(pageCount(path), 5);
}

}  // namespace
}  // namespace hunt::test
