// The HTTP face under hostile input: framing tricks, numbers and nesting that the JSON
// library cannot hold, and clients that hold connections open, never read their answers or
// stop sending a body half way. Each must get its answer, and the program must go on
// serving everyone else.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "harness.h"

namespace hunt::test {
namespace {

using namespace std::chrono_literals;

class HostileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hunt_ = new Hunt(); }
  static void TearDownTestSuite() { delete hunt_; }
  static Hunt* hunt_;
};
Hunt* HostileTest::hunt_ = nullptr;

// Requests written byte for byte. Every one is answered well within the header time limit
// (the exchange gives up after 3 seconds), so none can hold a connection by its framing.
TEST_F(HostileTest, FramingIsParsedStrictlyAndAnsweredAtOnce) {
  Hunt& h = *hunt_;
  std::string head = "POST /api/draft HTTP/1.1\r\nHost: " + h.host() + "\r\nX-Token: " + h.token() +
                     "\r\nConnection: close\r\n";
  const std::string ok = "{\"ok\":true}\n";
  struct Case {
    const char* name;
    std::string raw;
    int status;
    std::string body;  // "" when any body will do
  } cases[] = {
      {"chunked body", head + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 200, ok},
      {"chunk size with leading zeros",
       head + "Transfer-Encoding: chunked\r\n\r\n00000000000000002\r\n{}\r\n0\r\n\r\n", 200, ok},
      {"chunks with extensions and a trailer",
       head + "Transfer-Encoding: chunked\r\n\r\n1;a=b\r\n{\r\n1\r\n}\r\n0\r\nX-T: 1\r\n\r\n", 200,
       ok},
      {"chunk shorter than its size",
       head + "Transfer-Encoding: chunked\r\n\r\n5\r\n{}\r\n0\r\n\r\n", 400, kBad},
      {"chunk size that is not hex",
       head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", 400, kBad},
      {"chunk size past 64 bits",
       head + "Transfer-Encoding: chunked\r\n\r\n10000000000000002\r\n{}\r\n0\r\n\r\n", 400, kBad},
      {"a chunk past the cap",
       head + "Transfer-Encoding: chunked\r\n\r\n2800001\r\n{}\r\n0\r\n\r\n", 400, kBad},
      {"two different lengths", head + "Content-Length: 10\r\nContent-Length: 2\r\n\r\n{}", 400,
       "bad request\n"},
      {"two equal lengths", head + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}", 200, ok},
      {"length and chunked",
       head + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400,
       "bad request\n"},
      {"chunked and length",
       head + "Transfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400,
       "bad request\n"},
      {"a coding other than chunked", head + "Transfer-Encoding: gzip\r\n\r\n{}", 400,
       "bad request\n"},
      {"another coding before chunked",
       head + "Transfer-Encoding: gzip, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 501,
       "not implemented\n"},
      {"another coding before chunked, in two fields",
       head + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       501, "not implemented\n"},
      {"chunked twice", head + "Transfer-Encoding: chunked, chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       400, "bad request\n"},
      {"negative length", head + "Content-Length: -2\r\n\r\n{}", 400, "bad request\n"},
      {"length past the cap", head + "Content-Length: 41943041\r\n\r\n{}", 400, kBad},
      {"bare line feeds", "GET /alive HTTP/1.1\nHost: " + h.host() + "\n\n", 400, "bad request\n"},
      {"a bare line feed inside the head",
       "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\nX: 1\r\n\r\n", 400, "bad request\n"},
      {"blank lines before the request line",
       "\r\n\r\nGET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\nConnection: close\r\n\r\n", 204,
       ""},
      {"version 2.0", "GET /alive HTTP/2.0\r\nHost: " + h.host() + "\r\n\r\n", 400,
       "bad request\n"},
      {"two Host fields",
       "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\nHost: " + h.host() + "\r\n\r\n", 400,
       "bad request\n"},
      {"HTTP/1.1 without a Host field", "GET /alive HTTP/1.1\r\nConnection: close\r\n\r\n", 400,
       "bad request\n"},
      {"HTTP/1.0 without a Host field: not ours to serve", "GET /alive HTTP/1.0\r\n\r\n", 403,
       "forbidden\n"},
      {"a target without its leading slash",
       "GET %2fapi%2fstate HTTP/1.1\r\nHost: " + h.host() + "\r\nX-Token: " + h.token() +
           "\r\n\r\n",
       400, "bad request\n"},
      {"the asterisk form", "OPTIONS * HTTP/1.1\r\nHost: " + h.host() + "\r\n\r\n", 400,
       "bad request\n"},
      {"the absolute form",
       "GET http://" + h.host() + "/alive HTTP/1.1\r\nHost: " + h.host() + "\r\n\r\n", 400,
       "bad request\n"},
      // The header store of the parser holds no field of 65,534 bytes or more.
      {"a field just below 64 KiB",
       "GET /alive HTTP/1.1\r\nHost: " + h.host() +
           "\r\nConnection: close\r\nX: " + std::string(65533, 'a') + "\r\n\r\n",
       204, ""},
      {"a field of 64 KiB",
       "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\nX: " + std::string(65534, 'a') +
           "\r\n\r\n",
       431, "bad request\n"},
      {"a field name of 64 KiB",
       "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\n" + std::string(70000, 'x') +
           ": 1\r\n\r\n",
       431, "bad request\n"},
      {"a head past its limit",
       "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\nX: " + std::string(1100000, 'a') +
           "\r\n\r\n",
       431, "bad request\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = parseAnswer(rawExchange(h.port(), c.raw, 3s));
    EXPECT_EQ(a.status, c.status);
    if (!c.body.empty()) {
      EXPECT_EQ(a.body, c.body);
    }
  }
  EXPECT_EQ(h.request("GET", "/alive").status, 204);
}

// Numbers beyond a double and nesting past the bound are valid JSON text that the program
// refuses as a bad body, with each route's own message, never as an internal error.
TEST_F(HostileTest, BodiesTheJSONLibraryCannotHoldAreBadBodies) {
  Hunt& h = *hunt_;
  const std::string notFound = "{\"error\":\"לא נמצא\"}\n";
  std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  struct Case {
    const char* path;
    std::string body, answer;
  } cases[] = {
      {"/api/link", R"({"url":1e400})", kBad},
      {"/api/link", R"({"url":"https://a.example/","URL":-1e400})", kBad},
      {"/api/save", R"({"id":5e584,"data":{}})", kBad},
      {"/api/load", R"({"id":5e584})", notFound},
      {"/api/delete", R"({"id":[1e400]})", notFound},
      {"/api/print", R"({"data":{},"parts":[1e400]})", kBad},
      {"/api/draft", deep, kBad},
      {"/api/save", R"({"data":)" + deep + "}", kBad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body.substr(0, 40));
    Answer a = h.api(c.path, c.body);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, c.answer);
  }
}

// A body that stops arriving holds its connection until the body's time limit (10 seconds,
// a tenth of it here), then gets the bad-body answer; other requests are served meanwhile.
TEST(Connections, StalledBodyIsCutAtTheBodyLimit) {
  Hunt h({.timeScale = 0.1});
  std::string raw = "POST /api/draft HTTP/1.1\r\nHost: " + h.host() + "\r\nX-Token: " + h.token() +
                    "\r\nContent-Length: 100\r\n\r\n{\"a\":";
  auto start = std::chrono::steady_clock::now();
  std::thread stalled([&] {
    Answer a = parseAnswer(rawExchange(h.port(), raw, 5s));
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kBad);
    EXPECT_EQ(a.header("Connection"), "close");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
  });
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(h.request("GET", "/alive").status, 204);
  stalled.join();
}

// Retries a request until it is answered; the number of tries it took, or 0.
int triesUntilServed(Hunt& h, int tries) {
  for (int i = 1; i <= tries; ++i) {
    if (h.request("GET", "/alive").status == 204) return i;
    std::this_thread::sleep_for(50ms);
  }
  return 0;
}

// A local process that fills every connection slot with silent connections, or with
// heads that never end, does not shut the program's own windows out: a window's request
// takes the slot of the connection that has waited longest and is answered at once,
// while the flood goes on.
TEST(Connections, AFloodOfIdleConnectionsGivesWayToAWindow) {
  Hunt h;
  std::vector<int> flood;
  std::string partial = "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\nX-Slow: a";
  for (int i = 0; i < 64; ++i) {
    int fd = connectTo(h.port());
    ASSERT_GE(fd, 0);
    if (i % 2) ::send(fd, partial.data(), partial.size(), MSG_NOSIGNAL);
    flood.push_back(fd);
  }
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // An answer comes at once; the bound is only there for a failure, and stays below the
    // 10 s after which the limits would free a slot anyway.
    std::string raw = "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(parseAnswer(rawExchange(h.port(), raw, 5s)).status, 204);
    // The flood refills the slot it lost.
    int fd = connectTo(h.port());
    ASSERT_GE(fd, 0);
    flood.push_back(fd);
  }
  // The first connections of the flood, the longest idle, were the ones closed.
  for (int i = 0; i < 3; ++i) {
    pollfd p{flood[i], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "connection " << i;
    char c;
    EXPECT_EQ(::recv(flood[i], &c, 1, 0), 0) << "connection " << i;
  }
  for (int fd : flood) ::close(fd);
  EXPECT_TRUE(h.alive());
}

// A local process that holds every slot with whole heads and bodies that trickle in (one
// byte every five seconds, a tenth of it here), reconnecting whenever it is cut off: the
// bodies are late long before their time limit (and a window that comes while every body
// is fresh, just after the flood reconnected, waits until they turn late), so the
// program's own window is still answered within the head limit, every time, and keeps the
// program alive past the watchdog's limit. The flood marks itself as another site's, so it is no
// contact.
TEST(Connections, SlowBodiesInEverySlotGiveWayToAWindow) {
  Hunt h({.timeScale = 0.1});
  std::string head = "POST /api/save HTTP/1.1\r\nHost: " + h.host() + "\r\nX-Token: " + h.token() +
                     "\r\nSec-Fetch-Site: cross-site\r\nContent-Length: 1000\r\n\r\n{";
  std::atomic<bool> stop{false};
  std::atomic<int> reconnects{0};
  std::thread flood([&] {
    struct Conn {
      int fd = -1;
      std::chrono::steady_clock::time_point sent;
    };
    std::vector<Conn> conns(64);
    auto open = [&](Conn& c) {
      c.fd = connectTo(h.port());
      if (c.fd >= 0) ::send(c.fd, head.data(), head.size(), MSG_NOSIGNAL);
      c.sent = std::chrono::steady_clock::now();
    };
    for (Conn& c : conns) open(c);
    // Cut-off connections come back at once; each sends its next byte 5 seconds (a tenth)
    // after the last.
    while (!stop) {
      std::this_thread::sleep_for(10ms);
      for (Conn& c : conns) {
        pollfd p{c.fd, POLLIN, 0};
        bool cut = c.fd < 0 || ::poll(&p, 1, 0) != 0;
        if (!cut && std::chrono::steady_clock::now() - c.sent >= 500ms) {
          cut = ::send(c.fd, " ", 1, MSG_NOSIGNAL) != 1;
          c.sent = std::chrono::steady_clock::now();
        }
        if (!cut) continue;
        if (c.fd >= 0) ::close(c.fd);
        open(c);
        ++reconnects;
      }
    }
    for (Conn& c : conns)
      if (c.fd >= 0) ::close(c.fd);
  });
  std::string alive = "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\nConnection: close\r\n\r\n";
  // Past the watchdog's 45 seconds and its 5-second period, a tenth of them here, with a
  // window's request every 5 seconds (a tenth).
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(parseAnswer(rawExchange(h.port(), alive, 1s)).status, 204);  // the head limit
  }
  EXPECT_TRUE(h.alive());
  stop = true;
  flood.join();
  EXPECT_GT(reconnects, 64) << "the flood was cut off and came back";
}

// Clients that send requests for the editor page and never read the answers: each holds a
// connection until the stall limit passes without progress (3 of the 10 seconds here).
// Past the connection cap, new connections wait briefly for a slot or are closed; once the
// limits end the idle ones, everyone is served.
TEST(Connections, ClientsThatNeverReadAreCutAndServingResumes) {
  Hunt h({.timeScale = 0.3});
  std::string get = "GET / HTTP/1.1\r\nHost: " + h.host() + "\r\n\r\n";
  std::string many;
  for (int i = 0; i < 50; ++i) many += get;
  std::vector<int> hogs;
  for (int i = 0; i < 70; ++i) {
    int fd = connectTo(h.port());
    ASSERT_GE(fd, 0);
    ::send(fd, many.data(), many.size(), MSG_NOSIGNAL);
    hogs.push_back(fd);
  }
  // Every slot holds a whole head once each hog has an answer coming (or, for the few that
  // gave way to a later hog before their head was read, has been closed).
  for (int fd : hogs) {
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);
  }
  // The cap is reached. A new connection waits a little for a hog that passes between two
  // of its requests, or is closed; once the stall limit ends the hogs, everyone is served.
  EXPECT_GT(triesUntilServed(h, 100), 0);
  for (int fd : hogs) ::close(fd);
  EXPECT_TRUE(h.alive());
}

// When no thread can be made for a connection, the connection is closed and the program
// goes on serving. The address space is limited from outside so that thread stacks fail.
TEST(Connections, ThreadsThatCannotBeMadeDoNotEndTheProgram) {
#ifdef HUNT_SANITIZED
  GTEST_SKIP() << "the address sanitizer needs its own address space";
#endif
  Hunt h;
  // The first window is started on a task of its own; let it be done before the limit.
  for (int i = 0; i < 200 && h.windows().empty(); ++i) std::this_thread::sleep_for(20ms);
  rlimit tight{};
  std::string status = slurp("/proc/" + std::to_string(h.pid()) + "/status");
  std::size_t at = status.find("VmSize:");
  ASSERT_NE(at, std::string::npos);
  rlim_t size = std::stoull(status.substr(at + 7)) * 1024;
  tight.rlim_cur = tight.rlim_max = size + 40 * 1024 * 1024;  // room for a few stacks only
  ASSERT_EQ(::prlimit(h.pid(), RLIMIT_AS, &tight, nullptr), 0);
  std::vector<int> idle;
  for (int i = 0; i < 30; ++i) idle.push_back(connectTo(h.port()));
  std::this_thread::sleep_for(500ms);
  for (int fd : idle) ::close(fd);
  EXPECT_GT(triesUntilServed(h, 100), 0);
  EXPECT_TRUE(h.alive());
}

}  // namespace
}  // namespace hunt::test
