// /api/state and /api/accept against the real executable: the first-run answer, the draft as
// stored, acceptance that keeps what else prefs.json holds, and many acceptances at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {
namespace fs = std::filesystem;

TEST(PrefsServer, FirstRunStateHasFiveKeysInOrder) {
  Hunt h;
  Answer a = h.api("/api/state");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body,
            "{\"draft\":null,\"folder\":\"dod ev ivadid\",\"prefs\":{\"accepted\":false},"
            "\"saved\":[],\"version\":\"1.0.0\"}\n");
}

TEST(PrefsServer, AcceptKeepsSeenIdsAndWritesTheFileForm) {
  Hunt h;
  put(h.configDir() + "/prefs.json", R"({"seen":{"n2":true,"n1":true},"accepted":"yes","x":1})");
  EXPECT_NE(h.api("/api/state")
                .body.find("\"prefs\":{\"accepted\":false,\"seen\":{\"n1\":true,"
                           "\"n2\":true}}"),
            std::string::npos);
  EXPECT_EQ(h.api("/api/accept", "", "POST").body, "{\"ok\":true}\n");
  EXPECT_EQ(slurp(h.configDir() + "/prefs.json"),
            "{\n \"accepted\": true,\n \"seen\": {\n  \"n1\": true,\n  \"n2\": true\n }\n}");
  EXPECT_NE(h.api("/api/state").body.find("\"prefs\":{\"accepted\":true,\"seen\":"),
            std::string::npos);
}

TEST(PrefsServer, StatePassesTheDraftOnOrGivesNull) {
  Hunt h;
  std::string draft =
      R"({"id":"", "data": {"kind":"hunt","title":"<b>שלום</b>","seed":12345678901234567890}})";
  ASSERT_EQ(h.api("/api/draft", "  " + draft + "  ").status, 200);
  EXPECT_EQ(slurp(h.configDir() + "/draft.json"), draft);
  ASSERT_EQ(h.api("/api/save", R"({"id":"","data":{"title":"a"}})").status, 200);
  std::string state = h.api("/api/state").body;
  EXPECT_EQ(
      state.rfind(
          R"({"draft":{"id":"","data":{"kind":"hunt","title":"\u003cb\u003eשלום\u003c/b\u003e","seed":12345678901234567890}},"folder")",
          0),
      0u)
      << state;
  struct Case {
    const char* stored;
  } cut[] = {{R"({"id":"","data":{"kind":"hu)"}, {""}, {"{} {}"}, {"\xff"}};
  for (const auto& c : cut) {
    SCOPED_TRACE(c.stored);
    put(h.configDir() + "/draft.json", c.stored);
    nlohmann::json s = nlohmann::json::parse(h.api("/api/state").body);
    EXPECT_TRUE(s["draft"].is_null());
    EXPECT_EQ(s["saved"].size(), 1u);  // the rest is unaffected
  }
  ASSERT_EQ(h.api("/api/draft", "null").status, 200);
  EXPECT_EQ(slurp(h.configDir() + "/draft.json"), "null");
  EXPECT_EQ(h.api("/api/state").body.rfind("{\"draft\":null,", 0), 0u);
}

// The editor page carries the window state as it stands at each request, without the saved
// works, after the token; a draft's text cannot close the element that holds it.
TEST(PrefsServer, TheEditorPageCarriesTheStateOfItsRequest) {
  Hunt h;
  const std::string open = "<script type=\"application/json\" id=\"windowState\">";
  auto carried = [&] {
    std::string page = h.request("GET", "/").body;
    std::size_t at = page.find(open);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return std::string();
    at += open.size();
    return page.substr(at, page.find("</script>", at) - at);
  };
  EXPECT_EQ(carried(),
            "{\"draft\":null,\"folder\":\"dod ev ivadid\",\"prefs\":{\"accepted\":false},"
            "\"version\":\"1.0.0\"}");
  std::string draft =
      R"({"id":"w1","data":{"kind":"hunt","title":"</script><script>alert(1)</script>\u2028"}})";
  ASSERT_EQ(h.api("/api/draft", draft).status, 200);
  ASSERT_EQ(h.api("/api/save", R"({"id":"","data":{"title":"a"}})").status, 200);
  ASSERT_EQ(h.api("/api/accept", "", "POST").status, 200);
  nlohmann::json s = nlohmann::json::parse(carried());
  EXPECT_EQ(s["draft"]["data"]["title"], "</script><script>alert(1)</script>\u2028");
  EXPECT_EQ(s["draft"]["id"], "w1");
  EXPECT_EQ(s["prefs"]["accepted"], true);
  EXPECT_FALSE(s.contains("saved"));
  // A second copy reads the token from the page's start, before any draft however large.
  std::string page = h.request("GET", "/").body;
  EXPECT_LT(page.find("var TOKEN = \"" + h.token() + "\""), page.find(open));
  // The page goes out in pieces around the state: its length is the whole, and a HEAD
  // request gets that length and no body.
  Answer head = h.request("HEAD", "/");
  EXPECT_EQ(head.header("Content-Length"), std::to_string(page.size()));
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

TEST(PrefsServer, AcceptThatCannotWriteAnswersTheSystemsErrorAndChangesNothing) {
  TempDir home;
  put(home.path + "/config/TovrelHunt", "a file where the settings folder should be");
  Hunt::Options opts;
  opts.home = &home;
  Hunt h(opts);
  Answer a = h.api("/api/accept", "", "POST");
  EXPECT_EQ(a.status, 400);
  std::string error = nlohmann::json::parse(a.body)["error"];
  EXPECT_NE(error.find("TovrelHunt"), std::string::npos) << error;
  EXPECT_EQ(slurp(home.path + "/config/TovrelHunt"), "a file where the settings folder should be");
}

TEST(PrefsServer, ManyAcceptsAtOnceLeaveOneValidFile) {
  Hunt h;
  put(h.configDir() + "/prefs.json", "{\"seen\":{\"n1\":true}}");
  std::vector<std::thread> clients;
  std::atomic<int> ok{0};
  for (int i = 0; i < 40; ++i)
    clients.emplace_back([&] {
      if (h.api("/api/accept", "", "POST").status == 200) ++ok;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(ok, 40);
  EXPECT_EQ(slurp(h.configDir() + "/prefs.json"),
            "{\n \"accepted\": true,\n \"seen\": {\n  \"n1\": true\n }\n}");
  EXPECT_EQ(namesIn(h.configDir()), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
}

// Two copies of the program may run side by side over one settings folder (when a foreign
// program holds the port, each start serves on a port of its own). Every change of one
// copy reaches prefs.json without undoing a change of the other.
TEST(PrefsServer, TwoCopiesOverOneSettingsFolderLoseNoChange) {
  TempDir home;
  Hunt::Options opts;
  opts.home = &home;
  Hunt first(opts), second(opts);
  constexpr int kEach = 150;
  std::atomic<int> ok{0};
  std::vector<std::thread> writers;
  for (Hunt* h : {&first, &second}) {
    for (int part = 0; part < 2; ++part)  // two windows of each copy
      writers.emplace_back([h, part, &ok] {
        for (int i = part; i < kEach; i += 2) {
          std::string id = std::to_string(h->port()) + "-" + std::to_string(i);
          if (h->api("/api/adseen", R"({"id":")" + id + R"("})").status == 200) ++ok;
        }
      });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(ok, 2 * kEach);
  nlohmann::json prefs = nlohmann::json::parse(slurp(first.configDir() + "/prefs.json"));
  EXPECT_EQ(prefs["seen"].size(), 2u * kEach);
}

}  // namespace
}  // namespace hunt::test
