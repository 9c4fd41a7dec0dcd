// Connections: a request header must arrive whole within the header limit (10 seconds,
// shortened here to 1 through the test-time factor), however slowly its bytes drip in, and
// connections that hang about never hold up other requests.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {

using namespace std::chrono_literals;

TEST(Connections, SlowHeaderIsCutAtTheHeaderLimitAndOthersAreServed) {
  Hunt h({.timeScale = 0.1});
  std::vector<int> idle;
  for (int i = 0; i < 30; ++i) idle.push_back(connectTo(h.port()));
  int slow = connectTo(h.port());
  ASSERT_GE(slow, 0);
  auto start = std::chrono::steady_clock::now();
  std::string head = "GET /alive HTTP/1.1\r\nHost: " + h.host() + "\r\nX-Slow: ";
  ::send(slow, head.data(), head.size(), MSG_NOSIGNAL);
  // While 31 connections hang, a normal request is answered at once.
  EXPECT_EQ(h.request("GET", "/alive").status, 204);
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() - start < 5s) {
    ::send(slow, "a", 1, MSG_NOSIGNAL);  // one byte every 200 ms keeps each read short
    pollfd p{slow, POLLIN, 0};
    if (::poll(&p, 1, 200) > 0) {
      char buf[256];
      while (::recv(slow, buf, sizeof buf, 0) > 0) {
      }
      closed = true;
    }
  }
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(closed);
  EXPECT_GE(took, 950ms);
  EXPECT_LE(took, 3s);
  ::close(slow);
  for (int fd : idle) ::close(fd);
  EXPECT_EQ(h.request("GET", "/alive").status, 204);
}

}  // namespace
}  // namespace hunt::test
