// A hunt file given by path, against the real executable: a start with a path opens an
// editor window whose job holds the hunt; a second start hands its file to the running copy;
// a file that is no hunt is told in the message box (on the error stream here, without a
// display) and nothing else happens; and the hand-over route takes hunts from this
// program's processes only and writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {

using namespace std::chrono_literals;

const std::string kNotHunt = "הקובץ הזה לא קובץ חיפוש.";
const std::string kCannotRead = "לא הצלחנו לפתוח את הקובץ. אולי הוא הועבר או נמחק?";
const std::string kHunt = R"({"kind":"hunt","title":"ציד בגן","stations":[]})";

// The job ids of the editor windows opened so far for files, waiting until `count` came.
std::vector<std::string> fileWindows(const Hunt& h, std::size_t count) {
  std::regex addr("--app=http://" + std::regex_replace(h.host(), std::regex("\\."), "\\.") +
                  "/\\?open=([0-9a-f]{20})");
  std::vector<std::string> ids;
  for (int i = 0; i < 250; ++i) {
    ids.clear();
    for (const auto& w : h.windows()) {
      std::smatch m;
      if (!w.empty() && std::regex_match(w[0], m, addr)) {
        ids.push_back(m[1]);
        EXPECT_EQ(w[6], "--window-size=1400,900");
      }
    }
    if (ids.size() >= count) break;
    std::this_thread::sleep_for(20ms);
  }
  return ids;
}

// What the editor window of that job receives.
Answer fileOf(Hunt& h, const std::string& id) {
  return h.api("/api/file", R"({"id":")" + id + "\"}");
}

TEST(OpenFile, AStartWithAPathOpensAnEditorWindowHoldingTheHunt) {
  struct Case {
    const char* what;
    std::string name, bytes, want;
  };
  const Case cases[] = {
      {"item file", "ציד בגן.hunt", kHunt, kHunt},
      {"json file with a byte-order mark and white space", "x y.json",
       "\xEF\xBB\xBF\n " + kHunt + "\n", kHunt},
      {"kind written with an escape", "e.hunt", R"({"kind":"h\u0075nt"})",
       R"({"kind":"h\u0075nt"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir files;
    std::string path = files.path + "/" + c.name;
    put(path, c.bytes);
    Hunt h({.args = {path}});
    auto ids = fileWindows(h, 1);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(h.windows().size(), 1u);  // only the window of the file
    Answer a = fileOf(h, ids[0]);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, c.want + "\n");
    // Nothing was saved: no saved works, no draft.
    EXPECT_EQ(namesIn(h.configDir()), std::vector<std::string>{});
  }
}

TEST(OpenFile, ASecondStartHandsItsFileToTheRunningCopy) {
  TempDir files;
  put(files.path + "/a.hunt", kHunt);
  const std::string other = R"({"kind":"hunt","title":"שני"})";
  put(files.path + "/שני.hunt", other);
  Hunt first({.args = {files.path + "/a.hunt"}});
  ASSERT_EQ(fileWindows(first, 1).size(), 1u);
  TempDir dir;  // the second copy's own folders: it opens no window itself
  Hunt second(
      {.port = first.port(), .waitReady = false, .home = &dir, .args = {files.path + "/שני.hunt"}});
  EXPECT_EQ(second.waitExit(5s), 0);
  auto ids = fileWindows(first, 2);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_TRUE(second.windows().empty());
  std::vector<std::string> got = {fileOf(first, ids[0]).body, fileOf(first, ids[1]).body};
  std::sort(got.begin(), got.end());
  std::vector<std::string> want = {kHunt + "\n", other + "\n"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(namesIn(first.configDir()), std::vector<std::string>{});
}

// Files that are no hunt, or cannot be read: the message, then the end; a running copy
// opens nothing and its port stays its own.
TEST(OpenFile, AFileThatIsNoHuntIsToldAndNothingElseHappens) {
  TempDir files;
  std::string big = files.path + "/big.hunt";
  put(big, "");
  ASSERT_EQ(::truncate(big.c_str(), 41943040), 0);  // beyond what a hand-over can carry
  struct Case {
    std::string what, path, content, message;
  };
  const Case cases[] = {
      {"not JSON", "a.hunt", "hello", kNotHunt},
      {"empty", "b.hunt", "", kNotHunt},
      {"an array", "c.hunt", "[1,2]", kNotHunt},
      {"another kind", "d.hunt", R"({"kind":"game"})", kNotHunt},
      {"the packed form", "e.hunt", R"({"packed":"AAA","n":1})", kNotHunt},
      {"kind repeated, the last not a hunt", "f.hunt", R"({"kind":"hunt","kind":"x"})", kNotHunt},
      {"two values", "g.hunt", kHunt + kHunt, kNotHunt},
      {"not UTF-8", "h.hunt", "{\"kind\":\"hunt\",\"t\":\"\xff\"}", kNotHunt},
      {"too large", "big.hunt", "", kNotHunt},
      {"missing", "none.hunt", "", kCannotRead},
      {"a folder", "folder.hunt", "", kCannotRead},
  };
  std::filesystem::create_directory(files.path + "/folder.hunt");
  Hunt running;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = files.path + "/" + c.path;
    if (!c.content.empty() || c.what == "empty") put(path, c.content);
    for (bool withCopy : {false, true}) {
      SCOPED_TRACE(withCopy ? "with a running copy" : "alone");
      TempDir dir;
      Hunt h({.port = withCopy ? running.port() : freePort(),
              .waitReady = false,
              .home = &dir,
              .args = {path}});
      EXPECT_EQ(h.waitExit(5s), 0);
      EXPECT_EQ(h.errors(), "dod ev ivadid: " + c.message + "\n");
      EXPECT_TRUE(h.windows().empty());
      EXPECT_TRUE(h.opened().empty());
    }
  }
  EXPECT_EQ(running.windows().size(), 1u);  // its own first window only
  EXPECT_EQ(running.api("/api/ping").status, 200);
}

// The hand-over: this program's own processes only, a hunt only, under the body cap; it
// opens a window and writes nothing.
TEST(OpenFile, TheHandOverTakesHuntsFromThisProgramOnly) {
  Hunt h;
  const std::string body = R"({"data":)" + kHunt + "}";
  auto post = [&](const std::string& b, std::vector<std::string> headers) {
    return h.request("POST", "/api/open", b, headers);
  };
  const std::string token = "X-Token: " + h.token();
  EXPECT_EQ(post(body, {}).status, 403);                                     // no token
  EXPECT_EQ(post(body, {token, "Sec-Fetch-Site: cross-site"}).status, 403);  // a web page
  EXPECT_EQ(post(body, {token, "Sec-Fetch-Site: same-site"}).status, 403);
  std::string raw = "POST /api/open HTTP/1.1\r\nHost: localhost:" + std::to_string(h.port()) +
                    "\r\n" + token + "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body;
  EXPECT_EQ(parseAnswer(rawExchange(h.port(), raw)).status, 403);  // another host name
  Answer notHunt = post(R"({"data":{"kind":"game"}})", {token});
  EXPECT_EQ(notHunt.status, 400);
  EXPECT_EQ(notHunt.body, "{\"error\":\"" + kNotHunt + "\"}\n");
  EXPECT_EQ(post(R"({"name":"x"})", {token}).status, 400);
  std::string huge = R"({"data":{"kind":"hunt","t":")" + std::string(41943040, 'a') + "\"}}";
  EXPECT_EQ(post(huge, {token}).body, kBad);

  Answer ok = post(body, {token, "Sec-Fetch-Site: same-origin"});
  EXPECT_EQ(ok.body, "{\"ok\":true}\n");
  auto ids = fileWindows(h, 1);
  ASSERT_EQ(ids.size(), 1u);  // the refused ones opened none
  EXPECT_EQ(fileOf(h, ids[0]).body, kHunt + "\n");
  EXPECT_EQ(namesIn(h.configDir()), std::vector<std::string>{});
}

// The editor reads only the hunts of files: a game or print window's job, or an unknown id,
// gives the message that the file is gone.
TEST(OpenFile, TheEditorReadsOnlyTheJobsOfFiles) {
  Hunt h;
  ASSERT_EQ(h.api("/api/play", R"({"data":{"packed":"AAA","n":1}})").status, 200);
  ASSERT_EQ(h.api("/api/print", R"({"data":{"kind":"hunt"},"parts":["guide"]})").status, 200);
  std::regex job("job=([0-9a-f]{20})");
  std::vector<std::string> ids;
  for (int i = 0; i < 250 && ids.size() < 2; ++i) {
    ids.clear();
    for (const auto& w : h.windows()) {
      std::smatch m;
      if (std::regex_search(w[0], m, job)) ids.push_back(m[1]);
    }
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(ids.size(), 2u);
  ids.push_back("0123456789abcdef0123");
  for (const auto& id : ids) {
    SCOPED_TRACE(id);
    Answer a = fileOf(h, id);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, "{\"error\":\"הקובץ שנפתח כבר לא זמין. אפשר לפתוח אותו שוב.\"}\n");
  }
  EXPECT_EQ(h.request("POST", "/api/file", R"({"id":")" + ids[0] + "\"}").status, 403);
}

}  // namespace
}  // namespace hunt::test
