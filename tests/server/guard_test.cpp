// The Host guard, the API envelope and the small routes, against the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {

// Sends HTTP requests to one running program and checks the status, headers and body of its
// answers. The fixture starts that process before the first test and the whole suite shares it, so
// a test must leave it serving and cannot count opener calls from zero. Requests that need a wrong
// Host, broken syntax or several requests on one connection are spelled out and sent with
// rawExchange; the others go through request or api, which write the right Host and, for api, the
// token. The opener test at the end starts a process of its own, because it checks the exact list
// of recorded calls.
class GuardTest : public ::testing::Test {
 protected:
  // The constructor returns only after GET / has answered with this instance's value, so token()
  // is filled before the first test runs.
  static void SetUpTestSuite() { hunt_ = new Hunt(); }
  static void TearDownTestSuite() { delete hunt_; }
  static Hunt* hunt_;
};
Hunt* GuardTest::hunt_ = nullptr;

TEST_F(GuardTest, HostHeaderMustBeTheServersOwnAddress) {
  std::string own = hunt_->host();
  std::string port = std::to_string(hunt_->port());
  struct Case {
    std::string host;
    int status;
  } cases[] = {
      {own, 200},
      {"localhost:" + port, 403},
      {"127.0.0.1", 403},
      {"[::1]:" + port, 403},
      {"127.0.0.1:" + port + " ", 200},  // trailing white space is not part of a header value
      {"127.0.0.1:" + port + "0", 403},
      {"", 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    // Hunt::request always writes the right Host, so the request is built by hand. Connection:
    // close makes the server end the connection, which ends rawExchange's read well before its
    // timeout.
    std::string raw = "GET / HTTP/1.1\r\nHost: " + c.host + "\r\nConnection: close\r\n\r\n";
    Answer a = parseAnswer(rawExchange(hunt_->port(), raw));
    EXPECT_EQ(a.status, c.status);
    // Only refusals have a fixed body; a 200 here is the whole editor page.
    if (c.status == 403) {
      EXPECT_EQ(a.body, "forbidden\n");
    }
  }
}

}  // namespace
}  // namespace hunt::test

namespace hunt::test {
namespace {

// extra is zero or more whole header lines, each with its own CRLF, because the Connection line is
// appended straight after it. The method goes out unchanged, so "FOO" and "get" reach the server
// as written.
std::string rawRequest(Hunt& h, const std::string& method, const std::string& path,
                       const std::string& extra) {
  return method + " " + path + " HTTP/1.1\r\nHost: " + h.host() + "\r\n" + extra +
         "Connection: close\r\n\r\n";
}

// The order shows in the two PUT rows: with a wrong token PUT gives 403, with the right one 405.
// Were the method checked first, both would give 405.
TEST_F(GuardTest, EnvelopeChecksTokenBeforeMethod) {
  std::string good = "X-Token: " + hunt_->token() + "\r\n";
  std::string bad = "X-Token: " + std::string(48, '0') + "\r\n";
  struct Case {
    const char* name;
    std::string method, headers;
    int status;
    std::string body;
  } cases[] = {
      {"no token", "GET", "", 403, "forbidden\n"},
      {"wrong token", "GET", bad, 403, "forbidden\n"},
      {"token in other case", "GET", "X-Token: " + std::string(48, 'A') + "\r\n", 403,
       "forbidden\n"},
      {"wrong token and PUT", "PUT", bad, 403, "forbidden\n"},
      {"PUT", "PUT", good, 405, "method\n"},
      {"DELETE", "DELETE", good, 405, "method\n"},
      {"unknown method", "FOO", good, 405, "method\n"},
      {"lower-case get", "get", good, 405, "method\n"},
      {"GET", "GET", good, 200, "{\"ok\":true}\n"},
      {"POST", "POST", good + "Content-Length: 0\r\n", 200, "{\"ok\":true}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = parseAnswer(
        rawExchange(hunt_->port(), rawRequest(*hunt_, c.method, "/api/ping", c.headers)));
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body, c.body);
    // Successes are JSON that must not be cached; refusals are plain text that the browser must
    // not sniff into another type.
    if (c.status == 200) {
      EXPECT_EQ(a.header("Content-Type"), "application/json; charset=utf-8");
      EXPECT_EQ(a.header("Cache-Control"), "no-store");
    } else {
      EXPECT_EQ(a.header("Content-Type"), "text/plain; charset=utf-8");
      EXPECT_EQ(a.header("X-Content-Type-Options"), "nosniff");
    }
  }
}

// The token is sent and is right, so a 404 here is about the path alone. A trailing slash makes
// another path: /alive exists, /alive/ does not.
TEST_F(GuardTest, UnknownPathsAreNotFound) {
  for (const char* path :
       {"/play/", "/nothing", "/api/", "/api/nothing", "//", "/alive/", "/%2F"}) {
    SCOPED_TRACE(path);
    Answer a = hunt_->api(path);
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.body, "404 page not found\n");
  }
}

TEST_F(GuardTest, EditorPageIsWholeAndCarriesTheToken) {
  // The query string must not change which page is served.
  Answer a = hunt_->request("GET", "/?x=1");
  ASSERT_EQ(a.status, 200);
  EXPECT_EQ(a.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(a.header("Cache-Control"), "no-store");
  EXPECT_EQ(a.header("X-Frame-Options"), "DENY");
  EXPECT_NE(a.body.find("data-app=\"TovrelHunt\" data-version=\"1.0.0\""), std::string::npos);
  // token() was taken from a page served at start-up, so this also proves that the token stays the
  // same from one page load to the next.
  EXPECT_NE(a.body.find("var TOKEN = \"" + hunt_->token() + "\";"), std::string::npos);
  EXPECT_NE(a.body.find("lang=\"he\" dir=\"rtl\" translate=\"no\""), std::string::npos);
  // None of these markers may be left in the page as served; the one that is found gets printed.
  for (const char* p : {"__BASEHTML__", "__BASECSS__", "__BASEJS__", "__CORE__", "__SIG__",
                        "__TOKEN__", "__EMBLEM__", "__LOGO__", "__TITLE__", "__VERSION__",
                        "__APPID__", "__DATA__", "__PARTS__"}) {
    EXPECT_EQ(a.body.find(p), std::string::npos) << p;
  }
}

// Two messages are told apart: one for a body that was decoded but holds no acceptable address,
// the other for a body that is not JSON or has a url of the wrong type. The key is accepted in
// upper case, the scheme is not, and a missing url counts as a bad address.
TEST_F(GuardTest, LinkOpensOnlyEncryptedAddresses) {
  struct Case {
    const char* body;
    int status;
    std::string answer;
  } cases[] = {
      {R"({"url":"https://example.org/a b"})", 200, "{\"ok\":true}\n"},
      {R"({"URL":"https://example.org/upper-key"})", 200, "{\"ok\":true}\n"},
      {R"({"url":"http://example.org/"})", 400, "{\"error\":\"קישור לא תקין\"}\n"},
      {R"({"url":"HTTPS://example.org/"})", 400, "{\"error\":\"קישור לא תקין\"}\n"},
      {R"({"url":"file:///etc/passwd"})", 400, "{\"error\":\"קישור לא תקין\"}\n"},
      {R"({})", 400, "{\"error\":\"קישור לא תקין\"}\n"},
      {"{", 400, "{\"error\":\"המידע שנשלח לא תקין\"}\n"},
      {R"({"url":5})", 400, "{\"error\":\"המידע שנשלח לא תקין\"}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Answer a = hunt_->api("/api/link", c.body);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body, c.answer);
  }
  // api() turns an empty body into a GET, so the empty POST is made with request(), which then
  // sends Content-Length: 0.
  Answer empty = hunt_->request("POST", "/api/link", "", {"X-Token: " + hunt_->token()});
  EXPECT_EQ(empty.status, 400);
  EXPECT_EQ(empty.body, "{\"error\":\"המידע שנשלח לא תקין\"}\n");
}

TEST_F(GuardTest, BodyCapIsFortyMebibytes) {
  // 40 * 1024 * 1024 bytes.
  const std::size_t cap = 41943040;
  std::string json = R"({"url":"http://cap.example/"})";
  // White space after a JSON value is allowed, so the padded body is exactly cap bytes long and
  // still decodes. Its http address is then refused with the link message, which can only come
  // after the whole body was read.
  std::string exact = json + std::string(cap - json.size(), ' ');
  Answer a = hunt_->api("/api/link", exact);
  EXPECT_EQ(a.status, 400);
  EXPECT_EQ(a.body, "{\"error\":\"קישור לא תקין\"}\n");  // read and decoded: the cap was not hit
  // One byte more, and the answer changes to that of an unreadable body.
  Answer over = hunt_->api("/api/link", exact + " ");
  EXPECT_EQ(over.status, 400);
  EXPECT_EQ(over.body, "{\"error\":\"המידע שנשלח לא תקין\"}\n");
  EXPECT_EQ(over.header("Connection"), "close");
  EXPECT_EQ(hunt_->api("/api/ping").status, 200);  // still serving
}

TEST_F(GuardTest, AliveAndGoSiteNeedNoTokenAndTakeAnyMethod) {
  for (const char* method : {"GET", "POST", "PUT", "DELETE", "FOO"}) {
    SCOPED_TRACE(method);
    // request() adds neither a token nor an origin header, so a caller that sends neither of the
    // two origin headers is let through.
    EXPECT_EQ(hunt_->request(method, "/alive").status, 204);
    EXPECT_EQ(hunt_->request(method, "/gosite").status, 204);
  }
  // Each header that is present must pass: Sec-Fetch-Site has to be same-origin or none, and
  // Origin has to equal this text exactly, with no slash at the end. An empty value counts as
  // present and fails, and a good Sec-Fetch-Site does not make up for a foreign Origin.
  std::string own = "http://" + hunt_->host();
  struct Case {
    std::vector<std::string> headers;
    int status;
  } cases[] = {
      {{"Sec-Fetch-Site: same-origin"}, 204},
      {{"Sec-Fetch-Site: none"}, 204},
      {{"Sec-Fetch-Site: cross-site"}, 403},
      {{"Sec-Fetch-Site: same-site"}, 403},
      {{"Sec-Fetch-Site: "}, 403},
      // Browsers without Sec-Fetch-Site: the page's origin tells.
      {{"Origin: " + own}, 204},
      {{"Origin: http://evil.example"}, 403},
      {{"Origin: null"}, 403},
      {{"Origin: http://localhost:" + std::to_string(hunt_->port())}, 403},
      {{"Origin: https://" + hunt_->host()}, 403},
      {{"Origin: " + own + "/"}, 403},
      {{"Origin: "}, 403},
      {{"Sec-Fetch-Site: same-origin", "Origin: " + own}, 204},
      {{"Sec-Fetch-Site: same-origin", "Origin: http://evil.example"}, 403},
  };
  // Both are refused to pages of other sites: no tabs opened, no keeping the program alive.
  for (const char* path : {"/gosite", "/alive"}) {
    for (const auto& c : cases) {
      // The last header is enough to tell the failing row within a path's run.
      SCOPED_TRACE(std::string(path) + " " + c.headers.back());
      Answer a = hunt_->request("GET", path, "", c.headers);
      EXPECT_EQ(a.status, c.status);
      if (c.status == 403) {
        EXPECT_EQ(a.body, "forbidden\n");
      }
    }
  }
}

// Whatever the fault in the request, the answer must be a 4xx and the same process must still
// answer afterwards.
TEST_F(GuardTest, MalformedRequestsAreRefusedAndServingGoesOn) {
  const char* raws[] = {
      "GARBAGE\r\n\r\n",
      "GET / HTTP/9.9\r\n\r\n",
      "GET /\r\n\r\n",
      "GET / HTTP/1.1\r\nNo colon here\r\n\r\n",
      "POST /api/ping HTTP/1.1\r\nContent-Length: x\r\n\r\n",
      "\x01\x02\x03\r\n\r\n",
  };
  for (const char* raw : raws) {
    SCOPED_TRACE(raw);
    Answer a = parseAnswer(rawExchange(hunt_->port(), raw));
    // parseAnswer gives status 0 when nothing came back, so a connection dropped without a word
    // fails here too.
    EXPECT_GE(a.status, 400);
    EXPECT_LT(a.status, 500);
  }
  // A bad Content-Length behind a good token is the handler's bad body, not a crash.
  Answer a = parseAnswer(rawExchange(
      hunt_->port(), rawRequest(*hunt_, "POST", "/api/link",
                                "X-Token: " + hunt_->token() + "\r\nContent-Length: -1\r\n")));
  EXPECT_EQ(a.status, 400);
  EXPECT_EQ(hunt_->request("GET", "/alive").status, 204);
}

TEST_F(GuardTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  // No Connection: close in this one, so the server has to keep the connection open after it. Only
  // the third request asks for the close that ends the read.
  std::string one = "GET /alive HTTP/1.1\r\nHost: " + hunt_->host() + "\r\n\r\n";
  // All three requests go out together, before any answer is read.
  std::string raw = rawExchange(hunt_->port(), one + one + rawRequest(*hunt_, "GET", "/alive", ""),
                                std::chrono::seconds(5));
  std::size_t count = 0;
  // A 204 has no body, so the answers follow each other directly and counting status lines counts
  // answers.
  for (std::size_t at = raw.find("HTTP/1.1 204"); at != std::string::npos;
       at = raw.find("HTTP/1.1 204", at + 1))
    ++count;
  EXPECT_EQ(count, 3u);
}

}  // namespace
}  // namespace hunt::test

namespace hunt::test {
namespace {

// Links, the site and the output folder go to the opener (xdg-open in real use).
TEST(Opener, LinkSiteAndFolder) {
  Hunt h;
  // The recorder stamps each call when it runs, so wait for each before the next.
  auto waitFor = [&h](std::size_t n) { return h.waitOpened(n); };
  // The address has to reach the opener as one argument, with its ? and & untouched.
  ASSERT_EQ(h.api("/api/link", R"({"url":"https://example.org/?a=1&b=2"})").status, 200);
  // A timeout here passes silently; the size check after the third wait catches a call that never
  // came.
  waitFor(1);
  ASSERT_EQ(h.request("GET", "/gosite", "", {"Sec-Fetch-Site: same-origin"}).status, 204);
  waitFor(2);
  ASSERT_EQ(h.api("/api/folder", "{}").status, 200);
  auto got = waitFor(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], std::vector<std::string>{"https://example.org/?a=1&b=2"});
  EXPECT_EQ(got[1].size(), 1u);
  // The site's address is checked for its scheme only.
  EXPECT_EQ(got[1][0].rfind("https://", 0), 0u);
  // The harness creates just the docs folder, so the folder inside it, tested next, exists because
  // the program made it.
  EXPECT_EQ(got[2], std::vector<std::string>{h.outputDir()});
  EXPECT_TRUE(std::filesystem::is_directory(h.outputDir()));
}

}  // namespace
}  // namespace hunt::test
