// POSIX form of the socket operations.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "host/net.h"

namespace hunt::net {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Milliseconds left until the deadline for poll(): -1 waits without end.
int pollTimeout(Deadline deadline) {
  if (!deadline) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

bool waitFor(int fd, short events, Deadline deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    int r = ::poll(&p, 1, pollTimeout(deadline));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

Socket listenLoopback(int port) {
  // A peer that vanishes mid-answer must not end the process with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  // SO_REUSEADDR only: it lets a restarted copy bind past old TIME_WAIT connections, while
  // SO_REUSEPORT would let a second copy share a port that a live one holds.
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = loopback(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 128) != 0) {
    ::close(fd);
    return kNoSocket;
  }
  return fd;
}

int localPort(Socket s) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(static_cast<int>(s), reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

Socket acceptConnection(Socket listener) {
  for (;;) {
    int fd = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return fd;
    // Transient failures (a peer that reset before accept, a full descriptor table for a
    // moment) must not stop the server.
    if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO || errno == EMFILE ||
        errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      if (errno == EMFILE || errno == ENFILE) ::usleep(10000);
      continue;
    }
    return kNoSocket;
  }
}

Socket connectLoopback(int port, Deadline deadline) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return kNoSocket;
  sockaddr_in a = loopback(port);
  int r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  if (r != 0 && errno != EINPROGRESS) {
    ::close(fd);
    return kNoSocket;
  }
  if (r != 0) {
    int err = 0;
    socklen_t len = sizeof err;
    if (!waitFor(fd, POLLOUT, deadline) ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      ::close(fd);
      return kNoSocket;
    }
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  setNoDelay(fd);
  return fd;
}

void setNoDelay(Socket s) {
  int on = 1;
  ::setsockopt(static_cast<int>(s), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

long receiveSome(Socket s, char* buf, std::size_t n, Deadline deadline) {
  int fd = static_cast<int>(s);
  if (!waitFor(fd, POLLIN, deadline)) return -1;
  for (;;) {
    ssize_t r = ::recv(fd, buf, n, 0);
    if (r >= 0) return static_cast<long>(r);
    if (errno != EINTR) return -1;
  }
}

long sendSome(Socket s, std::string_view bytes, Deadline deadline) {
  int fd = static_cast<int>(s);
  for (;;) {
    // Not waiting inside send: a peer that never reads would hold the caller past any limit.
    ssize_t r = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r >= 0) return static_cast<long>(r);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!waitFor(fd, POLLOUT, deadline)) return -1;
  }
}

void lingeringClose(Socket s) {
  int fd = static_cast<int>(s);
  ::shutdown(fd, SHUT_WR);
  auto deadline = Clock::now() + std::chrono::seconds(2);
  char buf[65536];
  while (receiveSome(s, buf, sizeof buf, deadline) > 0) {
  }
  ::close(fd);
}

void interrupt(Socket s) {
  ::shutdown(static_cast<int>(s), SHUT_RDWR);
}

void closeSocket(Socket s) {
  if (s != kNoSocket) ::close(static_cast<int>(s));
}

}  // namespace hunt::net
