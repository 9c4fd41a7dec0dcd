// The connection cap with its rule of giving way. Everything is done under one lock, and a
// connection leaves the list before its socket is closed, so a socket is never interrupted
// after its number has been reused by a new connection.
#include "server/connection_slots.h"

#include <algorithm>

namespace hunt {

std::optional<ConnectionSlots::Id> ConnectionSlots::admit(net::Socket s,
                                                          std::chrono::milliseconds patience) {
  std::unique_lock<std::mutex> lock(mu_);
  auto now = std::chrono::steady_clock::now();
  auto until = now + patience;
  for (;;) {
    if (auto id = tryAdmit(s, now)) return id;
    if (now >= until) return std::nullopt;
    changed_.wait_until(lock, nextLate(until));
    now = std::chrono::steady_clock::now();
  }
}

std::optional<ConnectionSlots::Id> ConnectionSlots::tryAdmit(net::Socket s, TimePoint now) {
  if (holding_ >= cap_) {
    if (ending_ >= cap_) return std::nullopt;
    Entry* oldest = nullptr;
    for (auto& [id, e] : entries_) {
      bool late = e.wait == Wait::body && now - e.since >= bodyLate_;
      if ((e.wait != Wait::head && !late) || e.evicted || e.sock == net::kNoSocket) continue;
      if (!oldest || e.since < oldest->since) oldest = &e;
    }
    if (!oldest) return std::nullopt;
    net::interrupt(oldest->sock);
    oldest->evicted = true;
    --holding_;
    ++ending_;
  }
  ++holding_;
  Id id = next_++;
  entries_[id] = Entry{s, Wait::head, false, now};
  return id;
}

ConnectionSlots::TimePoint ConnectionSlots::nextLate(TimePoint until) const {
  for (const auto& [id, e] : entries_)
    if (e.wait == Wait::body && !e.evicted && e.sock != net::kNoSocket)
      until = std::min(until, e.since + bodyLate_);
  return until;
}

void ConnectionSlots::set(Id id, Wait wait) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  // A wait is timed from when it began: from the accept for a new connection (so the order
  // in which connection threads happen to start changes nothing), from the end of the last
  // request for a connection kept alive, and from the end of the head for a body.
  if (wait != it->second.wait) it->second.since = std::chrono::steady_clock::now();
  it->second.wait = wait;
  changed_.notify_all();
}

void ConnectionSlots::waitingForHead(Id id, bool waiting) {
  set(id, waiting ? Wait::head : Wait::none);
}

void ConnectionSlots::readingBody(Id id, bool reading) {
  set(id, reading ? Wait::body : Wait::none);
}

void ConnectionSlots::closing(Id id) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = entries_.find(id);
  if (it != entries_.end()) it->second.sock = net::kNoSocket;
}

void ConnectionSlots::release(Id id) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  --(it->second.evicted ? ending_ : holding_);
  entries_.erase(it);
  changed_.notify_all();
}

int ConnectionSlots::holding() const {
  std::lock_guard<std::mutex> lock(mu_);
  return holding_;
}

int ConnectionSlots::ending() const {
  std::lock_guard<std::mutex> lock(mu_);
  return ending_;
}

}  // namespace hunt
