// Start-up against the real executable: the first window, the single running copy, taking
// the port over from another version, a foreign occupant, quitting and the watchdog.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {

using namespace std::chrono_literals;

// Waits (bounded) until the program has started n windows.
std::vector<std::vector<std::string>> waitWindows(const Hunt& h, std::size_t n) {
  return h.waitWindows(n);
}

std::vector<std::string> expectedArgs(const Hunt& h, const std::string& address) {
  std::vector<std::string> args = {"--app=" + address,
                                   "--user-data-dir=" + h.root() + "/data/TovrelHunt/window",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-features=Translate",
                                   "--autoplay-policy=no-user-gesture-required",
                                   "--window-size=1400,900"};
  if (::geteuid() == 0) {
    args.push_back("--no-sandbox");
    args.push_back("--test-type");
  }
  return args;
}

// A stand-in occupant of the port: answers every request with a fixed page and, when asked
// to quit with the right token, lets the port go 300 ms later, as a copy of the program does.
class FakeOccupant {
 public:
  FakeOccupant(int port, std::string page, std::string token)
      : page_(std::move(page)), token_(std::move(token)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0)
      throw std::runtime_error("fake occupant cannot bind");
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeOccupant() {
    stop_ = true;
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::string quitToken() {
    std::lock_guard lock(mu_);
    return quitToken_;
  }

 private:
  void serve() {
    std::optional<std::chrono::steady_clock::time_point> closeAt;
    while (!stop_) {
      if (closeAt && std::chrono::steady_clock::now() > *closeAt && fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
      }
      if (fd_ < 0) {
        std::this_thread::sleep_for(10ms);
        continue;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string req;
      char buf[4096];
      while (req.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
      }
      std::string body = page_;
      if (req.rfind("POST /api/quit ", 0) == 0) {
        std::size_t t = req.find("X-Token: ");
        std::string token =
            t == std::string::npos ? "" : req.substr(t + 9, req.find("\r\n", t) - t - 9);
        {
          std::lock_guard lock(mu_);
          quitToken_ = token;
        }
        body = "{\"ok\":true}\n";
        if (token == token_) closeAt = std::chrono::steady_clock::now() + 300ms;
      }
      std::string res = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body;
      ::send(c, res.data(), res.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }

  std::string page_, token_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::string quitToken_;
  std::thread thread_;
};

TEST(Startup, FirstWindowGetsExactlyTheSevenArguments) {
  Hunt h;
  auto wins = waitWindows(h, 1);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0], expectedArgs(h, "http://" + h.host() + "/"));
}

TEST(Startup, WithoutABrowserTheDefaultBrowserOpensTheEditor) {
  Hunt h({.env = {{"HUNT_BROWSER", "/no/such/browser"}}});
  auto got = h.waitOpened(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], std::vector<std::string>{"http://" + h.host() + "/"});
  EXPECT_TRUE(h.windows().empty());
}

TEST(Startup, SecondCopyOfTheSameVersionOnlyOpensAWindow) {
  Hunt first;
  waitWindows(first, 1);
  TempDir dir;  // the second copy's own folders; the window is recorded there
  Hunt second({.port = first.port(), .waitReady = false, .home = &dir});
  EXPECT_EQ(second.waitExit(5s), 0);
  auto wins = waitWindows(second, 1);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0][0], "--app=http://" + first.host() + "/");
  EXPECT_EQ(wins[0][6], "--window-size=1400,900");
  // The first copy still serves, with its own token.
  EXPECT_EQ(first.api("/api/ping").status, 200);
}

TEST(Startup, TakesThePortOverFromAnotherVersion) {
  int port = freePort();
  const std::string token = "0123456789abcdef";
  FakeOccupant old(port,
                   "<html data-app=\"TovrelHunt\" data-version=\"0.9.0\"><script>var TOKEN = \"" +
                       token + "\";</script>",
                   token);
  Hunt h({.port = port});  // waits until it answers on the fixed port
  EXPECT_EQ(old.quitToken(), token);
  auto wins = waitWindows(h, 1);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0][0], "--app=http://127.0.0.1:" + std::to_string(port) + "/");
}

// Occupants that are not ours, or ours without a token, make the program serve elsewhere.
// Long attribute values must not upset the reading of the occupant's page.
TEST(Startup, ForeignOccupantMeansAFreePort) {
  std::string pages[] = {
      "<html><body>another program</body></html>",
      "<html data-app=\"OtherApp\" data-version=\"1.0.0\">var TOKEN = \"abc\";",
      "<html data-app=\"tovrelhunt\" data-version=\"1.0.0\">var TOKEN = \"abc\";",
      "<html data-app=\"TovrelHunt\" data-version=\"0.1\">no token here",
      "<html data-app=\"" + std::string(100000, 'A') + "\">var TOKEN = \"abc\";",
      "<html data-app=\"TovrelHunt" + std::string(100000, 'a'),
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.substr(0, 60));
    int port = freePort();
    FakeOccupant other(port, page, "abc");
    Hunt h({.port = port, .waitReady = false});
    auto wins = waitWindows(h, 1);
    ASSERT_EQ(wins.size(), 1u);
    std::string app = wins[0][0];
    ASSERT_EQ(app.rfind("--app=http://127.0.0.1:", 0), 0u);
    int served = std::atoi(app.c_str() + std::string("--app=http://127.0.0.1:").size());
    EXPECT_NE(served, port);
    EXPECT_EQ(other.quitToken(), "");
    std::string raw = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(served) +
                      "\r\nConnection: close\r\n\r\n";
    EXPECT_NE(parseAnswer(rawExchange(served, raw)).body.find("data-app=\"TovrelHunt\""),
              std::string::npos);
  }
}

TEST(Startup, QuitAnswersThenEnds) {
  Hunt h;
  Answer a = h.api("/api/quit", "{}");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "{\"ok\":true}\n");
  EXPECT_EQ(h.waitExit(3s), 0);
}

TEST(Startup, QuitNeedsTheToken) {
  Hunt h;
  EXPECT_EQ(h.request("POST", "/api/quit", "{}").status, 403);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(h.alive());
}

// An idle process ends by itself between 45 and 50 seconds after the last request that
// passed the Host guard (4.5 and 5 with the limits a tenth). Requests the guard refuses do
// not count.
TEST(Startup, WatchdogEndsAnIdleProcess) {
  Hunt h({.timeScale = 0.1});
  auto last = std::chrono::steady_clock::now();
  h.request("GET", "/alive");
  for (int i = 0; i < 8; ++i) {  // refused requests for 4 s do not keep it alive
    std::this_thread::sleep_for(500ms);
    std::string raw = "GET /alive HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    if (h.alive()) {
      EXPECT_EQ(parseAnswer(rawExchange(h.port(), raw)).status, 403);
    }
  }
  auto code = h.waitExit(5s);
  auto took = std::chrono::steady_clock::now() - last;
  EXPECT_EQ(code, 0);
  EXPECT_GE(took, 4500ms);
  EXPECT_LE(took, 6s);
}

}  // namespace
}  // namespace hunt::test
