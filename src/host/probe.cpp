// A minimal HTTP client for the two probe requests. It asks for the connection to close
// after the answer and reads until then, so it needs no keep-alive or chunk handling: a
// chunked answer only leaves chunk sizes in the text, which the scan skips over.
#include "host/probe.h"

#include "host/app_info.h"
#include "host/net.h"
#include "host/process.h"
#include "host/time_limits.h"

namespace hunt {
namespace {

constexpr auto kProbeLimit = std::chrono::seconds(3);
constexpr std::size_t kProbeCap = 8 * 1024 * 1024;

// The first run of allowed characters, at least one, that stands between the opening text
// and a closing quote. A plain scan: the page comes from whatever holds the port, and a
// pattern matcher that recurses per character would overflow on a long value.
std::string quoted(std::string_view page, std::string_view open, std::string_view allowed) {
  for (std::size_t at = page.find(open); at != std::string_view::npos;
       at = page.find(open, at + 1)) {
    std::size_t start = at + open.size();
    std::size_t end = page.find_first_not_of(allowed, start);
    if (end != std::string_view::npos && end > start && page[end] == '"')
      return std::string(page.substr(start, end - start));
  }
  return {};
}

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

std::string exchange(int port, const std::string& request, std::size_t cap) {
  auto deadline = net::Clock::now() + scaledLimit(kProbeLimit);
  net::Socket s = net::connectLoopback(port, deadline);
  if (s == net::kNoSocket) return {};
  std::string got;
  if (net::sendAll(s, request, deadline)) {
    char buf[16384];
    // Header bytes count towards the cap too; a few more than cap are harmless.
    while (got.size() < cap + 65536) {
      long n = net::receiveSome(s, buf, sizeof buf, deadline);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
  }
  net::closeSocket(s);
  std::size_t head = got.find("\r\n\r\n");
  if (head == std::string::npos) return {};
  std::string body = got.substr(head + 4);
  if (body.size() > cap) body.resize(cap);
  return body;
}

Occupant running(int port) {
  std::string host = "127.0.0.1:" + std::to_string(port);
  return occupantOf(exchange(
      port, "GET / HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n", kProbeCap));
}

Occupant occupantOf(std::string_view page) {
  Occupant o;
  if (quoted(page, "data-app=\"", kLetters) != appInfo.ID) return o;
  o.ours = true;
  o.version = quoted(page, "data-version=\"", "0123456789.");
  o.token = quoted(page, "var TOKEN = \"", "0123456789abcdef");
  return o;
}

void askToQuit(int port, const std::string& token) {
  std::string host = "127.0.0.1:" + std::to_string(port);
  exchange(port,
           "POST /api/quit HTTP/1.1\r\nHost: " + host + "\r\nX-Token: " + token +
               "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}",
           4096);
}

bool handOver(int port, const std::string& token, const std::string& body) {
  std::string host = "127.0.0.1:" + std::to_string(port);
  std::string answer = exchange(
      port,
      "POST /api/open HTTP/1.1\r\nHost: " + host + "\r\nX-Token: " + token +
          "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n" + body,
      4096);
  // The only answer of a copy that opened the window; a refusal or a cut-off answer is not.
  return answer.rfind("{\"ok\":true}", 0) == 0;
}

}  // namespace hunt
