// The connection cap's rule of giving way, over real loopback connections: which
// connection is told to end when a new one comes (the longest idle, or a body that is late),
// and when a new one is refused instead.
#include "server/connection_slots.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/net.h"

namespace hunt {
namespace {

using namespace std::chrono_literals;

// Server-side ends of loopback connections; their peers are kept open.
struct Pairs {
  net::Socket listener = net::listenLoopback(0);
  std::vector<net::Socket> peers, ends;
  net::Socket add() {
    peers.push_back(net::connectLoopback(net::localPort(listener), net::Clock::now() + 5s));
    ends.push_back(net::acceptConnection(listener));
    return ends.back();
  }
  // Whether the server-side end was told to end: its peer sees the connection close.
  bool ended(std::size_t i) {
    char c;
    return net::receiveSome(peers[i], &c, 1, net::Clock::now() + 100ms) == 0;
  }
  ~Pairs() {
    for (auto s : peers) net::closeSocket(s);
    for (auto s : ends) net::closeSocket(s);
    net::closeSocket(listener);
  }
};

TEST(ConnectionSlots, TheLongestWaitingConnectionGivesWay) {
  Pairs p;
  ConnectionSlots slots(2, 1h);
  auto a = slots.admit(p.add());
  auto b = slots.admit(p.add());
  ASSERT_TRUE(a && b);
  slots.waitingForHead(*b, false);  // b's request is being served
  // The cap is reached: c takes a's slot, since b holds a request.
  auto c = slots.admit(p.add());
  ASSERT_TRUE(c);
  EXPECT_TRUE(p.ended(0));
  EXPECT_FALSE(p.ended(1));
  EXPECT_EQ(slots.holding(), 2);
  EXPECT_EQ(slots.ending(), 1);
  // b waits for its next head from now on, so c has waited longer.
  slots.waitingForHead(*c, false);
  slots.waitingForHead(*c, true);
  slots.waitingForHead(*b, true);
  ASSERT_TRUE(slots.admit(p.add()));
  EXPECT_TRUE(p.ended(2));
  EXPECT_FALSE(p.ended(1));
  // The ending ones have filled their own bound: no more giving way until one is done.
  EXPECT_FALSE(slots.admit(p.add()));
  slots.release(*a);
  EXPECT_EQ(slots.ending(), 1);
  EXPECT_TRUE(slots.admit(p.add()));
}

TEST(ConnectionSlots, ConnectionsWithWholeHeadsKeepTheirSlots) {
  Pairs p;
  ConnectionSlots slots(2, 1h);
  auto a = slots.admit(p.add());
  auto b = slots.admit(p.add());
  slots.waitingForHead(*a, false);
  slots.closing(*b);  // about to close its socket: it can no longer be told to end
  EXPECT_FALSE(slots.admit(p.add()));
  EXPECT_FALSE(p.ended(0));
  EXPECT_FALSE(p.ended(1));
  slots.release(*b);
  EXPECT_TRUE(slots.admit(p.add()));
  EXPECT_EQ(slots.holding(), 2);
}

// A body still arriving after the late mark gives way as an idle connection does; one that
// is not yet late, or a request being answered, keeps its slot.
TEST(ConnectionSlots, ALateBodyGivesWayAndATimelyOneKeepsItsSlot) {
  Pairs p;
  ConnectionSlots slots(2, 50ms);
  auto a = slots.admit(p.add());
  auto b = slots.admit(p.add());
  ASSERT_TRUE(a && b);
  slots.waitingForHead(*a, false);
  slots.readingBody(*a, true);
  slots.waitingForHead(*b, false);  // b is answered: never told to end
  EXPECT_FALSE(slots.admit(p.add())) << "a's body is not late yet";
  EXPECT_FALSE(p.ended(0));
  // A new connection that may wait is let in when a's body turns late.
  auto c = slots.admit(p.add(), 1h);
  ASSERT_TRUE(c);
  EXPECT_TRUE(p.ended(0));
  EXPECT_FALSE(p.ended(1));
  // A body read whole is no longer waited for: its connection keeps its slot.
  slots.waitingForHead(*c, false);
  slots.readingBody(*c, true);
  slots.readingBody(*c, false);
  EXPECT_FALSE(slots.admit(p.add(), 100ms)) << "past the late mark, still answered";
  EXPECT_FALSE(p.ended(2));
}

// A new connection that may wait takes a slot as soon as one is freed or its holder starts
// waiting for a head again.
TEST(ConnectionSlots, AWaitingConnectionTakesTheFirstSlotThatOpens) {
  Pairs p;
  ConnectionSlots slots(2, 1h);
  auto a = slots.admit(p.add());
  auto b = slots.admit(p.add());
  slots.waitingForHead(*a, false);
  slots.waitingForHead(*b, false);
  auto c = p.add(), d = p.add();
  std::thread freeing([&] {
    slots.release(*a);
    slots.waitingForHead(*b, true);
  });
  auto cid = slots.admit(c, 1h);
  ASSERT_TRUE(cid);
  slots.waitingForHead(*cid, false);
  EXPECT_TRUE(slots.admit(d, 1h));
  freeing.join();
  EXPECT_TRUE(p.ended(1)) << "b waited for a head, so it gave way";
}

}  // namespace
}  // namespace hunt
