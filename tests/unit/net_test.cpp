// The socket layer: an exclusive listener (a second copy cannot take a port the first
// holds), a loopback exchange, and deadlines that end waits on a silent or absent peer.
#include "host/net.h"

#include <gtest/gtest.h>

#include <thread>

namespace hunt::net {
namespace {

using namespace std::chrono_literals;

TEST(Net, AListenerHoldsItsPortAlone) {
  Socket a = listenLoopback(0);
  ASSERT_NE(a, kNoSocket);
  int port = localPort(a);
  ASSERT_GT(port, 0);
  EXPECT_EQ(listenLoopback(port), kNoSocket);
  closeSocket(a);
  // Once it is closed (nothing connected), the port can be taken again.
  Socket b = listenLoopback(port);
  EXPECT_NE(b, kNoSocket);
  closeSocket(b);
}

TEST(Net, ExchangesBytesAndHonoursDeadlines) {
  Socket l = listenLoopback(0);
  ASSERT_NE(l, kNoSocket);
  int port = localPort(l);
  Socket c = connectLoopback(port, Clock::now() + 2s);
  ASSERT_NE(c, kNoSocket);
  Socket s = acceptConnection(l);
  ASSERT_NE(s, kNoSocket);
  ASSERT_TRUE(sendAll(c, "שלום", Clock::now() + 2s));
  char buf[64];
  long n = receiveSome(s, buf, sizeof buf, Clock::now() + 2s);
  EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "שלום");
  // A silent peer: the wait ends at the deadline with -1.
  auto t0 = Clock::now();
  EXPECT_EQ(receiveSome(s, buf, sizeof buf, Clock::now() + 200ms), -1);
  EXPECT_LT(Clock::now() - t0, 2s);
  // A peer that closes: 0.
  closeSocket(c);
  EXPECT_EQ(receiveSome(s, buf, sizeof buf, Clock::now() + 2s), 0);
  closeSocket(s);
  closeSocket(l);
  // Nobody listens any more: the connect fails rather than waits.
  EXPECT_EQ(connectLoopback(port, Clock::now() + 2s), kNoSocket);
}

// A peer that never reads: once the system's buffers are full, sending gives up at the
// deadline instead of waiting for room that never comes, and the socket still answers
// afterwards.
TEST(Net, SendingToAPeerThatNeverReadsEndsAtTheDeadline) {
  Socket l = listenLoopback(0);
  ASSERT_NE(l, kNoSocket);
  Socket c = connectLoopback(localPort(l), Clock::now() + 2s);
  ASSERT_NE(c, kNoSocket);
  Socket s = acceptConnection(l);
  ASSERT_NE(s, kNoSocket);
  std::string lots(64 << 20, 'x');
  auto t0 = Clock::now();
  EXPECT_FALSE(sendAll(s, lots, Clock::now() + 300ms));
  EXPECT_LT(Clock::now() - t0, 10s);
  // The socket blocks again for the waits that follow: a read with a deadline still waits.
  char buf[16];
  ASSERT_TRUE(sendAll(c, "ok", Clock::now() + 2s));
  EXPECT_EQ(receiveSome(s, buf, sizeof buf, Clock::now() + 2s), 2);
  closeSocket(c);
  closeSocket(s);
  closeSocket(l);
}

}  // namespace
}  // namespace hunt::net
