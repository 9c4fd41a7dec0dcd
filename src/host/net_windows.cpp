// Windows form of the socket operations (Winsock). The listener takes its port with
// SO_EXCLUSIVEADDRUSE, so no other process can bind it while this one holds it; never
// SO_REUSEADDR, which on Windows would let another process take the port over.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <mutex>

#include "host/net.h"

namespace hunt::net {
namespace {

void startWinsock() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  });
}

SOCKET raw(Socket s) {
  return static_cast<SOCKET>(s);
}

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A socket that child processes do not inherit, and that can send overlapped (the sockets
// a listener accepts take this from it).
SOCKET newSocket() {
  startWinsock();
  return ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                      WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

// Switches a socket between blocking and not; the server's sockets block, except while
// connecting.
void setBlocking(SOCKET s, bool blocking) {
  u_long nonBlocking = blocking ? 0 : 1;
  ::ioctlsocket(s, FIONBIO, &nonBlocking);
}

// The milliseconds left until the deadline, for the system's waits; none is forever.
DWORD millisLeft(Deadline deadline) {
  if (!deadline) return INFINITE;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return static_cast<DWORD>(std::min<long long>(left, INFINITE - 1));
}

// Waits until the socket is readable (or, for write, connected or failed), or the deadline.
bool waitFor(SOCKET s, bool write, Deadline deadline) {
  fd_set set, errors;
  FD_ZERO(&set);
  FD_ZERO(&errors);
  FD_SET(s, &set);
  FD_SET(s, &errors);
  timeval tv{}, *limit = nullptr;
  if (deadline) {
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(*deadline - Clock::now());
    if (left.count() < 0) left = std::chrono::microseconds(0);
    tv.tv_sec = static_cast<long>(left.count() / 1000000);
    tv.tv_usec = static_cast<long>(left.count() % 1000000);
    limit = &tv;
  }
  // A failed connect shows in the error set, not the write set.
  int r =
      ::select(0, write ? nullptr : &set, write ? &set : nullptr, write ? &errors : nullptr, limit);
  return r > 0 && FD_ISSET(s, &set);
}

}  // namespace

Socket listenLoopback(int port) {
  SOCKET s = newSocket();
  if (s == INVALID_SOCKET) return kNoSocket;
  BOOL on = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in a = loopback(port);
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 128) != 0) {
    ::closesocket(s);
    return kNoSocket;
  }
  return static_cast<Socket>(s);
}

int localPort(Socket s) {
  sockaddr_in a{};
  int len = sizeof a;
  if (::getsockname(raw(s), reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

Socket acceptConnection(Socket listener) {
  for (;;) {
    SOCKET s = ::accept(raw(listener), nullptr, nullptr);
    if (s != INVALID_SOCKET) {
      ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
      return static_cast<Socket>(s);
    }
    // Transient failures (a peer that reset before accept, no buffers for a moment) must
    // not stop the server.
    int e = ::WSAGetLastError();
    if (e == WSAECONNRESET || e == WSAEINTR || e == WSAEINPROGRESS || e == WSAEMFILE ||
        e == WSAENOBUFS) {
      if (e == WSAEMFILE || e == WSAENOBUFS) ::Sleep(10);
      continue;
    }
    return kNoSocket;
  }
}

Socket connectLoopback(int port, Deadline deadline) {
  SOCKET s = newSocket();
  if (s == INVALID_SOCKET) return kNoSocket;
  setBlocking(s, false);
  sockaddr_in a = loopback(port);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    int err = 0;
    int len = sizeof err;
    if (::WSAGetLastError() != WSAEWOULDBLOCK || !waitFor(s, true, deadline) ||
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) != 0 ||
        err != 0) {
      ::closesocket(s);
      return kNoSocket;
    }
  }
  setBlocking(s, true);
  setNoDelay(static_cast<Socket>(s));
  return static_cast<Socket>(s);
}

void setNoDelay(Socket s) {
  BOOL on = TRUE;
  ::setsockopt(raw(s), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

long receiveSome(Socket s, char* buf, std::size_t n, Deadline deadline) {
  if (deadline && !waitFor(raw(s), false, deadline)) return -1;
  int want = n > (1u << 30) ? (1 << 30) : static_cast<int>(n);
  int r = ::recv(raw(s), buf, want, 0);
  return r == SOCKET_ERROR ? -1 : r;
}

long sendSome(Socket s, std::string_view bytes, Deadline deadline) {
  // An overlapped send, waited for until the deadline and cancelled past it. A blocking send
  // on Windows returns only once every byte is taken, and some wine versions wait inside
  // even a non-blocking send larger than the room left, so neither could keep the deadline
  // with a peer that never reads. One piece at a time, so that a pending send holds little.
  SOCKET raw = static_cast<SOCKET>(s);
  constexpr std::size_t kPiece = 1 << 20;
  WSABUF buf{static_cast<ULONG>(std::min(bytes.size(), kPiece)), const_cast<char*>(bytes.data())};
  WSAOVERLAPPED ov{};
  ov.hEvent = ::WSACreateEvent();
  if (ov.hEvent == WSA_INVALID_EVENT) return -1;
  long sent = -1;
  if (::WSASend(raw, &buf, 1, nullptr, 0, &ov, nullptr) == 0 ||
      ::WSAGetLastError() == WSA_IO_PENDING) {
    if (::WaitForSingleObject(ov.hEvent, millisLeft(deadline)) != WAIT_OBJECT_0)
      ::CancelIoEx(reinterpret_cast<HANDLE>(raw), &ov);
    // Waits for the cancellation too: the buffer must outlive the operation. A send that
    // finished before the cancellation took hold still counts.
    DWORD done = 0, flags = 0;
    if (::WSAGetOverlappedResult(raw, &ov, &done, TRUE, &flags)) sent = static_cast<long>(done);
  }
  ::WSACloseEvent(ov.hEvent);
  return sent;
}

void lingeringClose(Socket s) {
  ::shutdown(raw(s), SD_SEND);
  auto deadline = Clock::now() + std::chrono::seconds(2);
  char buf[65536];
  while (receiveSome(s, buf, sizeof buf, deadline) > 0) {
  }
  ::closesocket(raw(s));
}

void interrupt(Socket s) {
  ::shutdown(raw(s), SD_BOTH);
}

void closeSocket(Socket s) {
  if (s != kNoSocket) ::closesocket(raw(s));
}

}  // namespace hunt::net
