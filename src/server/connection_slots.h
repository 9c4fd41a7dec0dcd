// The server's connection cap and who gives way when it is reached. Every connection costs
// a thread and a descriptor, so their number is capped; but a cap alone lets any local
// process that holds every slot with silent connections shut the program's own windows
// out. So when the cap is reached, a new connection takes the slot of the connection that
// has waited longest for a request head, or for a body that is late: a connection whose
// head has come whole keeps its slot while its body arrives in good time and while it is
// answered. A body is late once it has taken longer than any sane local sender needs, so a
// local process that holds every slot with bodies that trickle in gives way as idle
// connections do. When no slot can be made at once, a new connection may wait a little:
// bodies that all began together (a flood that reconnected at one moment) turn late
// together, so a window that came in between is let in then rather than refused.
// A connection that gives way is told
// to end at once; until its thread is done it counts apart, under the same cap, so the
// threads stay bounded by twice the cap.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "host/net.h"

namespace hunt {

class ConnectionSlots {
 public:
  using Id = std::uint64_t;

  // A body still arriving `bodyLate` after its head counts as late.
  ConnectionSlots(int cap, std::chrono::milliseconds bodyLate) : cap_(cap), bodyLate_(bodyLate) {}

  // A slot for a new connection on the socket, which starts out waiting for a head.
  // Nothing when, for all of `patience`, every slot is held by a connection with a whole
  // head whose body is not late, or as many connections as the cap are still ending.
  std::optional<Id> admit(net::Socket s,
                          std::chrono::milliseconds patience = std::chrono::milliseconds(0));

  // The connection waits for a request head from now on (true), or has one whole (false).
  void waitingForHead(Id id, bool waiting);

  // The connection reads its request's body from now on (true), or is done with it (false).
  void readingBody(Id id, bool reading);

  // The connection is about to close its socket: it can no longer be told to end.
  void closing(Id id);

  // The connection's thread is done with it.
  void release(Id id);

  // Connections that hold a slot, and those told to end that have not yet ended.
  int holding() const;
  int ending() const;

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  // What the connection waits for, since when.
  enum class Wait { head, body, none };
  struct Entry {
    net::Socket sock;
    Wait wait = Wait::head;
    bool evicted = false;
    TimePoint since;
  };

  std::optional<Id> tryAdmit(net::Socket s, TimePoint now);
  // When the next body still read turns late; `until` when none will sooner.
  TimePoint nextLate(TimePoint until) const;
  void set(Id id, Wait wait);

  mutable std::mutex mu_;
  std::condition_variable changed_;  // a slot freed or a connection turned waiting
  std::map<Id, Entry> entries_;
  int cap_;
  std::chrono::milliseconds bodyLate_;
  int holding_ = 0;
  int ending_ = 0;
  Id next_ = 1;
};

}  // namespace hunt
