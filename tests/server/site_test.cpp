// The site channel against the real executable and a stand-in for the maker's site: an HTTPS
// server with a certificate made for the run (site_fake.py), whose answers each test sets,
// from good documents to hostile ones. Whatever the site does, /api/news must answer a valid
// news record within the two fetches' time, pass texts on only as data, and hold up no other
// route.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "harness.h"

extern char** environ;

namespace hunt::test {
namespace {
namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Json = nlohmann::json;

const std::string kVersionPath = "/apps/treasure-hunt/version.json";
const std::string kAdsPath = "/apps/treasure-hunt/ads.json";

// The stand-in site: started per test, killed with it.
class FakeSite {
 public:
  FakeSite() {
    std::string script = std::string(HUNT_TESTS_DIR) + "/server/site_fake.py";
    // Debian's interpreter when there is one: a version manager's wrapper on the path can
    // take seconds to start on a busy machine.
    std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    char* argv[] = {python.data(), script.data(), dir_.path.data(), nullptr};
    if (::posix_spawnp(&pid_, python.c_str(), nullptr, nullptr, argv, environ) != 0)
      throw std::runtime_error("cannot start python3");
    for (int i = 0; i < 300 && !fs::exists(dir_.path + "/port"); ++i)
      std::this_thread::sleep_for(milliseconds(50));
    port_ = slurp(dir_.path + "/port");
    plainPort_ = slurp(dir_.path + "/plain_port");
    if (port_.empty()) throw std::runtime_error("the fake site did not start");
  }
  ~FakeSite() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  std::string address() const { return "https://127.0.0.1:" + port_; }
  std::string plainAddress() const { return "http://127.0.0.1:" + plainPort_; }
  std::string ca() const { return dir_.path + "/cert.pem"; }

  // Sets the answers: a map from path to behaviour (see site_fake.py).
  void serve(const Json& routes) {
    put(dir_.path + "/routes.json.tmp", routes.dump());
    fs::rename(dir_.path + "/routes.json.tmp", dir_.path + "/routes.json");
  }
  void serve(const std::string& versionDoc, const std::string& adsDoc) {
    serve(Json{{kVersionPath, {{"body", versionDoc}}}, {kAdsPath, {{"body", adsDoc}}}});
  }

  // Requests so far, each as path, a tab and its Cache-Control header.
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    std::istringstream in(slurp(dir_.path + "/log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void clearLog() const { fs::remove(dir_.path + "/log"); }

  // The program, pointed at this site and trusting its certificate.
  Hunt::Options program(bool trusted = true) const {
    Hunt::Options o;
    o.env = {{"HUNT_SITE", address()}, {"HUNT_SITE_CA", trusted ? ca() : ""}};
    return o;
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string port_, plainPort_;
};

// An API GET that may take as long as two fetches from a hanging site.
Answer slowGet(Hunt& h, const std::string& path, milliseconds timeout = seconds(40)) {
  std::string req = "GET " + path + " HTTP/1.1\r\nHost: " + h.host() + "\r\nX-Token: " + h.token() +
                    "\r\nConnection: close\r\n\r\n";
  return parseAnswer(rawExchange(h.port(), req, timeout));
}

Json news(Hunt& h) {
  Answer a = slowGet(h, "/api/news");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.header("Content-Type"), "application/json; charset=utf-8");
  return Json::parse(a.body, nullptr, false);
}

const std::string kGoodVersion =
    R"({"version":"1.2.0","url":"https://dl.example/get","notes":"new <b>things</b>"})";
const std::string kGoodAds = R"({"ads":[{"id":"a1","title":"hello"}]})";

TEST(SiteServer, GoodAnswersArePassedOnAsPlainData) {
  FakeSite site;
  site.serve(kGoodVersion,
             R"({"ads":[
        {"id":7,"title":"<img src=x onerror=alert(1)>","body":"<script>alert(1)</script>",
         "link":"https://a.example/?a=1&b=2","linkText":"go"},
        {"title":"old","until":"2000-01-01"},
        {"id":" x ","text":"plain","link":"http://insecure.example/","label":"more"}]})");
  Hunt h(site.program());
  Answer a = slowGet(h, "/api/news");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body,
            R"({"latest":"1.2.0","url":"https://dl.example/get","notes":"new \u003cb\u003ethings)"
            R"(\u003c/b\u003e","newer":true,"ads":[{"id":"7","title":"\u003cimg src=x )"
            R"(onerror=alert(1)\u003e","text":"\u003cscript\u003ealert(1)\u003c/script\u003e",)"
            R"("link":"https://a.example/?a=1\u0026b=2","label":"go"},{"id":"x","text":"plain",)"
            R"("label":"more"}]})"
            "\n");
  std::vector<std::string> expected = {kVersionPath + "\tno-cache", kAdsPath + "\tno-cache"};
  EXPECT_EQ(site.log(), expected);
}

TEST(SiteServer, OneFetchPerHalfHourAndClosedAnnouncementsLeave) {
  FakeSite site;
  std::string id79(79, 'i'), id80(80, 'j');
  site.serve(kGoodVersion, Json{{"ads",
                                 {{{"id", 7}, {"title", "seven"}},
                                  {{"id", id79}, {"title", "long"}},
                                  {{"id", id80}, {"title", "too long"}},
                                  {{"title", "T"}, {"text", "X"}}}}}
                               .dump());
  Hunt h(site.program());
  auto ids = [&] {
    std::vector<std::string> out;
    Json n = news(h);
    for (const auto& a : n["ads"]) out.push_back(a["id"]);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<std::string>{"7", id79, id80, "T|X"}));
  // The page closes them with the ids it received: "7" is the numeric id 7.
  for (const std::string& id : {std::string("7"), id79, id80, std::string("")}) {
    SCOPED_TRACE(id.size());
    EXPECT_EQ(h.api("/api/adseen", Json{{"id", id}}.dump()).body, "{\"ok\":true}\n");
  }
  // An id of 80 bytes or more is not kept, so it comes back.
  EXPECT_EQ(ids(), (std::vector<std::string>{id80, "T|X"}));
  EXPECT_EQ(site.log().size(), 2u);  // the second answer came from the cache
  EXPECT_EQ(
      slurp(h.configDir() + "/prefs.json"),
      "{\n \"accepted\": false,\n \"seen\": {\n  \"7\": true,\n  \"" + id79 + "\": true\n }\n}");
  // Acceptance and closing keep each other's change.
  EXPECT_EQ(h.api("/api/accept", "", "POST").status, 200);
  EXPECT_EQ(h.api("/api/adseen", R"({"id":"T|X"})").status, 200);
  Json prefs = Json::parse(slurp(h.configDir() + "/prefs.json"));
  EXPECT_EQ(prefs["accepted"], true);
  EXPECT_EQ(prefs["seen"].size(), 3u);
  EXPECT_EQ(ids(), std::vector<std::string>{id80});
}

TEST(SiteServer, AdSeenRefusesUnreadableBodiesAndReportsAFailedWrite) {
  Hunt h;
  for (const char* body : {"", "{", R"({"id":7})", "[]"}) {
    SCOPED_TRACE(body);
    Answer a = h.api("/api/adseen", body, "POST");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kBad);
  }
  EXPECT_FALSE(fs::exists(h.configDir() + "/prefs.json"));
  put(h.configDir(), "a file where the settings folder should be");
  Answer a = h.api("/api/adseen", R"({"id":"a"})");
  EXPECT_EQ(a.status, 400);
  EXPECT_NE(Json::parse(a.body)["error"].get<std::string>().find("TovrelHunt"), std::string::npos)
      << a.body;
}

// A site that misbehaves in one document: the other is still used, and the answer is whole.
TEST(SiteServer, HostileDocumentsFailAloneAndNeverHurtTheAnswer) {
  FakeSite site;
  const std::string v = kGoodVersion;
  auto padded = [](const std::string& doc, std::size_t total) {
    return Json{{"body", doc}, {"pad", total - doc.size()}};
  };
  std::string deepList(600000, '[');
  std::string deepValid = R"({"version":"1.2.0","url":"https://dl.example/get","x":)" +
                          std::string(300000, '[') + std::string(300000, ']') + "}";
  std::string deepTitle = R"({"ads":[{"title":)" + std::string(300000, '[') +
                          std::string(300000, ']') + R"(,"text":"t"}]})";
  std::string deepId = R"({"ads":[{"id":)" + std::string(300000, '[') + std::string(300000, ']') +
                       R"(,"title":"deep"}]})";
  struct Case {
    const char* name;
    bool ads;  // the case replaces the announcements, else the version record
    Json spec;
    bool ok;
  } cases[] = {
      {"exactly 1 MiB", false, padded(v, 1048576), true},
      {"1 MiB and one byte, with a length", false, padded(v, 1048577), false},
      {"1 MiB and one byte, chunked",
       false,
       {{"body", v}, {"pad", 1048577 - v.size()}, {"chunked", true}},
       false},
      {"several MiB, chunked",
       true,
       {{"body", kGoodAds}, {"pad", 5000000}, {"chunked", true}},
       false},
      {"a redirect to HTTPS", false, {{"redirect", site.address() + "/good-version"}}, true},
      {"a redirect to plain HTTP",
       false,
       {{"redirect", site.plainAddress() + "/good-version"}},
       false},
      {"a redirect loop", false, {{"redirect", kVersionPath}}, false},
      {"a redirect to plain HTTP for the announcements",
       true,
       {{"redirect", site.plainAddress() + "/good-ads"}},
       false},
      {"status 404", false, {{"body", v}, {"status", 404}}, false},
      {"status 500", true, {{"body", kGoodAds}, {"status", 500}}, false},
      {"status 204", false, {{"body", ""}, {"status", 204}}, false},
      {"broken JSON", false, {{"body", R"({"version":"1.2)"}}, false},
      {"broken JSON in the announcements", true, {{"body", R"({"ads":[{"title":"a"})"}}, false},
      {"a member of the wrong type", false, {{"body", R"({"version":1.2})"}}, false},
      {"deeply nested brackets, unclosed", false, {{"body", deepList}}, false},
      {"deeply nested brackets, unclosed, in the announcements", true, {{"body", deepList}}, false},
      // Nesting far beyond any real document spoils the whole document, read or not.
      {"deep nesting in a member nobody reads", false, {{"body", deepValid}}, false},
      {"deep nesting where a text belongs", true, {{"body", deepTitle}}, false},
      {"deep nesting as an id", true, {{"body", deepId}}, false},
      {"no answer at all: empty body", false, {{"body", ""}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json routes{{kVersionPath, {{"body", v}}},
                {kAdsPath, {{"body", kGoodAds}}},
                {"/good-version", {{"body", v}}},
                {"/good-ads", {{"body", kGoodAds}}}};
    routes[c.ads ? kAdsPath : kVersionPath] = c.spec;
    site.serve(routes);
    Hunt h(site.program());
    Json n = news(h);
    ASSERT_TRUE(n.is_object());
    EXPECT_EQ(n["ads"].size(), !c.ads || c.ok ? 1u : 0u) << n;
    if (c.ads) continue;
    EXPECT_EQ(n.contains("error"), !c.ok) << n;
    EXPECT_EQ(n["latest"], c.ok ? "1.2.0" : "");
    EXPECT_EQ(n["url"], c.ok ? "https://dl.example/get" : "");
    EXPECT_EQ(n["newer"], c.ok);
    EXPECT_TRUE(h.alive());
  }
}

TEST(SiteServer, AnUntrustedCertificateIsAFailedFetch) {
  FakeSite site;
  site.serve(kGoodVersion, kGoodAds);
  Hunt h(site.program(/*trusted=*/false));
  EXPECT_EQ(news(h), Json::parse(R"({"latest":"","url":"","newer":false,"ads":[],"error":true})"));
  EXPECT_TRUE(site.log().empty());  // refused before any request was sent
}

// The site's deadline is 8 seconds for a whole exchange; a quarter of it here.
TEST(SiteServer, AHangingSiteIsCutAtTheDeadlineAndHoldsUpNothingElse) {
  FakeSite site;
  site.serve(Json{{kVersionPath, {{"hang", true}}},
                  {kAdsPath, {{"drip", kGoodAds + std::string(200, ' ')}, {"every", 0.2}}}});
  Hunt::Options opts = site.program();
  opts.timeScale = 0.25;
  Hunt h(opts);
  auto start = std::chrono::steady_clock::now();
  auto first = std::async(std::launch::async, [&] { return slowGet(h, "/api/news"); });
  std::this_thread::sleep_for(milliseconds(250));
  // A second caller waits for the same fetch and gets its answer.
  auto second = std::async(std::launch::async, [&] { return slowGet(h, "/api/news"); });
  int rounds = 0;
  while (first.wait_for(milliseconds(250)) != std::future_status::ready) {
    auto t = std::chrono::steady_clock::now();
    EXPECT_EQ(h.api("/api/ping").status, 200);
    EXPECT_EQ(h.api("/api/state").status, 200);
    EXPECT_EQ(h.request("GET", "/").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - t, seconds(2));
    ++rounds;
  }
  Answer a = first.get();
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GT(rounds, 3);
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "{\"latest\":\"\",\"url\":\"\",\"newer\":false,\"ads\":[],\"error\":true}\n");
  // Two fetches, each cut at its deadline (2 seconds here) in all.
  EXPECT_GE(took, milliseconds(3800));
  EXPECT_LT(took, seconds(8));
  EXPECT_EQ(second.get().body, a.body);
  EXPECT_EQ(site.log().size(), 2u);
}

TEST(SiteServer, AddressesComeFromTheOneSetting) {
  TempDir home;
  Hunt::Options o;
  o.home = &home;
  o.env = {{"HUNT_SITE", "https://site.example:8443/"}};
  Hunt h(o);
  EXPECT_NE(h.request("GET", "/").body.find("href=\"https://site.example:8443/\""),
            std::string::npos);
  ASSERT_EQ(h.request("GET", "/gosite").status, 204);
  for (int i = 0; i < 150 && h.opened().empty(); ++i) std::this_thread::sleep_for(milliseconds(20));
  EXPECT_EQ(h.opened(), std::vector<std::vector<std::string>>{{"https://site.example:8443/"}});
}

}  // namespace
}  // namespace hunt::test
