// A small HTTP/1.1 server for the loopback listener: one thread per connection, at most
// kMaxConnections at once, keep-alive, bodies by Content-Length or chunked. Requests are
// parsed by Boost.Beast's parser over our own sockets and deadlines; a body is read only
// when the handler asks for it, so the guard can refuse a request before any body byte.
//
// Time limits: a request's header must arrive whole within 10 seconds (the whole header,
// not each read), and its body within 10 seconds more (the whole body: 40 MiB at any sane
// local rate takes well under a second); while an answer is sent, 10 seconds without
// progress end the connection. At the connection cap, a body still arriving a second after
// its head gives way as an idle connection does (see ConnectionSlots).
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "host/net.h"
#include "server/http.h"

namespace hunt {

using HttpHandler = std::function<void(Request&, Response&)>;

inline constexpr int kMaxConnections = 64;
inline constexpr auto kHeaderLimit = std::chrono::seconds(10);
inline constexpr auto kBodyLimit = std::chrono::seconds(10);
inline constexpr auto kBodyLate = std::chrono::seconds(1);
inline constexpr auto kStallLimit = std::chrono::seconds(10);

// One connection's two directions, as the connection loop uses them. The server's sockets
// implement it, and so does the fuzzer's fake socket.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Receives up to n bytes: the count, 0 when the peer closed, -1 on an error or when the
  // deadline passed first.
  virtual long receive(char* buf, std::size_t n, net::Deadline deadline) = 0;
  // Sends every byte; false on an error or when the peer takes nothing for kStallLimit.
  virtual bool send(std::string_view bytes) = 0;
  // Told when the connection starts waiting for a request head (true) and when it has one
  // whole (false): a connection that waits may have to give its slot to a new one.
  virtual void waitingForHead(bool) {}
  // Told when the connection starts reading a body (true) and when it is done (false): a
  // body that is late may have to give its slot to a new connection too.
  virtual void readingBody(bool) {}
};

// Serves requests from one connection until the peer closes, a limit passes, a request is
// malformed or an answer asks to close.
void serveConnection(ByteStream& io, const HttpHandler& handler);

// Serves connections from the listener until accepting fails; each connection runs on a
// detached thread of its own, so a slow request never holds up another. At
// kMaxConnections, a new connection takes the slot of the one that has waited longest for
// a request head or a late body (see ConnectionSlots). When every slot holds a request
// served in good time for as long as a body takes to turn late, and for any connection
// whose thread cannot be made, the new connection is closed.
void serveHttp(net::Socket listener, HttpHandler handler);

// Writes one answer in HTTP/1.1 form; exposed for the server's own tests.
std::string formatResponse(const Response& res, bool headOnly, bool close);

}  // namespace hunt
