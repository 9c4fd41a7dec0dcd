// The few socket operations the program needs, behind one header so that the Windows form
// (Winsock) can sit beside the POSIX one. Every call that waits takes a deadline, so no
// caller can be held up by a silent peer beyond what it chose.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hunt::net {

using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;
using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// Listens on 127.0.0.1 at the port (0: a free port the system picks). The bind is
// exclusive: while one process holds the port, another's listen on it fails.
Socket listenLoopback(int port);

// The port a listening socket is bound to, or 0.
int localPort(Socket s);

// Waits for the next connection; kNoSocket when the listener has failed.
Socket acceptConnection(Socket listener);

// Connects to 127.0.0.1 at the port, giving up at the deadline.
Socket connectLoopback(int port, Deadline deadline);

// Sends the next request's bytes at once instead of waiting for more (loopback answers
// would otherwise each wait for the peer's delayed acknowledgement).
void setNoDelay(Socket s);

// Receives up to n bytes. Returns the count, 0 when the peer closed, -1 on an error or
// when the deadline passed first.
long receiveSome(Socket s, char* buf, std::size_t n, Deadline deadline);

// Sends some of the bytes, as many as the system takes at once. Returns the count, or -1 on
// an error or when the deadline passed before any byte could be sent.
long sendSome(Socket s, std::string_view bytes, Deadline deadline);

// Sends every byte; false on an error or when the deadline passed first.
bool sendAll(Socket s, std::string_view bytes, Deadline deadline);

void closeSocket(Socket s);

// Ends both directions of a connection that another thread is waiting on, without closing
// it: that thread's wait ends and its receive reports the peer gone. The owner still closes.
void interrupt(Socket s);

// Ends a connection whose peer may still be sending (a body that was refused unread):
// stops sending, discards what arrives until the peer closes or a short limit passes, then
// closes. Closing at once would reset the connection, and the peer could lose the answer.
void lingeringClose(Socket s);

}  // namespace hunt::net
