// Jobs against the real executable: /api/play and /api/print open their windows through the
// browser recorder, and /play and /kit serve the job's page for as long as it lives.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {

// Compared as the whole body of the 404 answer, so the final newline counts.
const std::string kGone = "החלון הזה כבר לא פעיל. אפשר לפתוח אותו שוב מהתוכנה.\n";

// The windows opened at addresses that hold `marker`, waiting until `count` came.
std::vector<std::vector<std::string>> jobWindows(Hunt& h, const std::string& marker,
                                                 std::size_t count) {
  // Polls up to 250 times, 20 ms apart, so about 5 seconds at most. It then returns whatever it
  // has, possibly fewer than `count`, so callers check the size before indexing. With a count of 0
  // it looks once and returns without waiting.
  std::vector<std::vector<std::string>> found;
  for (int i = 0; i < 250; ++i) {
    // Each round reads the full list of windows again; without clearing, a window seen in two
    // rounds would count twice.
    found.clear();
    for (auto& w : h.windows())
      if (!w.empty() && w[0].find(marker) != std::string::npos) found.push_back(w);
    if (found.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return found;
}

// The rest of the first argument that starts with `prefix`. A missing switch gives an empty
// string, which then fails the caller's comparison.
std::string argStarting(const std::vector<std::string>& args, const std::string& prefix) {
  for (const auto& a : args)
    if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
  return {};
}

TEST(JobsServer, PlayTwiceGivesTwoWindowsThatBothServeTheirGame) {
  Hunt h;
  ASSERT_EQ(h.api("/api/play", R"({"data":{"packed":"AAA","n":1}})").body, "{\"ok\":true}\n");
  ASSERT_EQ(h.api("/api/play", R"({"data":{"packed":"BBB","n":2}})").status, 200);
  auto wins = jobWindows(h, "/play?job=", 2);
  ASSERT_EQ(wins.size(), 2u);
  // The dots of the host are escaped so that they match only dots. Since the whole address has to
  // match, the id is exactly 20 lowercase hex digits with nothing after it.
  std::regex addr("http://" + std::regex_replace(h.host(), std::regex("\\."), "\\.") +
                  "/play\\?job=([0-9a-f]{20})");
  std::vector<std::string> ids;
  for (const auto& w : wins) {
    std::smatch m;
    // Kept in a named string because the match results point into it until the id is copied out.
    std::string app = argStarting(w, "--app=");
    ASSERT_TRUE(std::regex_match(app, m, addr)) << app;
    ids.push_back(m[1]);
    EXPECT_EQ(argStarting(w, "--window-size="), "1280,800");
  }
  EXPECT_NE(ids[0], ids[1]);
  Answer a = h.request("GET", "/play?job=" + ids[0]);
  Answer b = h.request("GET", "/play?job=" + ids[1]);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.header("Content-Type"), "text/html; charset=utf-8");
  // Which id belongs to which request is not known; each page holds exactly one of the two.
  bool aFirst = a.body.find("\"AAA\"") != std::string::npos;
  // Comparing two truth values for inequality works as an exclusive or: a page holding both games,
  // or neither, fails.
  EXPECT_NE(aFirst, a.body.find("\"BBB\"") != std::string::npos);
  EXPECT_NE(b.body.find(aFirst ? "\"BBB\"" : "\"AAA\""), std::string::npos);
  EXPECT_EQ(a.body.find(h.token()), std::string::npos);  // a job window never gets the token
  // Reloading serves the same page again.
  EXPECT_EQ(h.request("GET", "/play?job=" + ids[0]).body, a.body);
}

TEST(JobsServer, PrintOpensTheKitWithAutoAndItsPartsInOrder) {
  Hunt h;
  ASSERT_EQ(h.api("/api/print", R"({"data":{"title":"</script>"},"parts":["signs","clues"]})").body,
            "{\"ok\":true}\n");
  auto wins = jobWindows(h, "/kit?auto=1&job=", 1);
  ASSERT_EQ(wins.size(), 1u);
  std::string app = argStarting(wins[0], "--app=");
  std::string prefix = "http://" + h.host() + "/kit?auto=1&job=";
  ASSERT_EQ(app.rfind(prefix, 0), 0u) << app;
  EXPECT_EQ(argStarting(wins[0], "--window-size="), "1000,800");
  std::string id = app.substr(prefix.size());
  Answer kit = h.request("GET", "/kit?job=" + id);  // without auto, as the PDF output loads it
  ASSERT_EQ(kit.status, 200);
  EXPECT_NE(kit.body.find("[\"signs\",\"clues\"]"), std::string::npos);
  EXPECT_NE(kit.body.find("{\"title\":\"\\u003c/script>\"}"), std::string::npos);
}

TEST(JobsServer, MissingJobsAnswerThePlainTextMessage) {
  Hunt h;
  ASSERT_EQ(h.api("/api/play", "{}").status, 200);  // a job without data
  auto wins = jobWindows(h, "/play?job=", 1);
  ASSERT_EQ(wins.size(), 1u);
  std::string id = argStarting(wins[0], "--app=");
  // Skips the four characters of "job=", leaving the bare id.
  id = id.substr(id.find("job=") + 4);
  EXPECT_NE(h.request("GET", "/play?job=" + id).body.find("var DATA = null;"), std::string::npos);
  // In turn: no query, an empty id, a well-formed id that was never given out, the live id with
  // one digit more (21), and the live id without its first digit (19). The last two show that only
  // the whole id finds a job.
  for (const std::string& path : {std::string("/play"), std::string("/play?job="),
                                  std::string("/play?job=0123456789abcdef0123"),
                                  "/kit?auto=1&job=" + id + "0", "/kit?job=" + id.substr(1)}) {
    SCOPED_TRACE(path);
    Answer a = h.request("GET", path);
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.body, kGone);
    EXPECT_EQ(a.header("Content-Type"), "text/plain; charset=utf-8");
  }
}

// Covers text that is cut short, top-level values that are not objects, parts that are not an
// array, and a part that is not a string.
TEST(JobsServer, BadBodiesOpenNothing) {
  Hunt h;
  struct Case {
    std::string route, body;
  } cases[] = {
      {"/api/play", "{"},
      {"/api/play", "[1]"},
      {"/api/play", "\"x\""},
      {"/api/print", R"({"data":{},"parts":"signs"})"},
      {"/api/print", R"({"parts":[1]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route + " " + c.body);
    Answer a = h.api(c.route, c.body, "POST");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kBad);
  }
  // Windows may appear some time after the answer, so one opened by mistake gets time to show
  // before the single look below.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(jobWindows(h, "job=", 0).empty());
}

}  // namespace
}  // namespace hunt::test
