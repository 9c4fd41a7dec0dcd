// The connection loop of the local HTTP server. Requests are parsed with the strictness
// that a loopback server for browsers needs: anything malformed is answered 400 and the
// connection is closed, so a confused peer can never make the next request misparse.
#include "server/http_server.h"

#include <charconv>
#include <memory>
#include <thread>

namespace hunt {
namespace {

constexpr auto kHeaderLimit = std::chrono::seconds(10);
constexpr std::size_t kMaxHeaderBytes = 1 << 20;

const char* reason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

bool isToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (c <= 32 || c >= 127 ||
        std::string_view("()<>@,;:\\\"/[]?={}").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

class Connection {
 public:
  explicit Connection(net::Socket s) : sock_(s) {}
  ~Connection() { net::lingeringClose(sock_); }
  void run(const HttpHandler& handler);

 private:
  enum class Head { ok, closed, bad, tooLarge };
  Head readHead(std::string& head);
  bool parseHead(std::string_view head, Request& req, bool& http10);
  bool fill(net::Deadline deadline);
  bool readExact(std::size_t n, std::string& out);
  bool readChunked(std::string& out, std::size_t cap);
  bool readLine(std::string& line);
  bool readBody(const Request& req, std::string& out, std::size_t cap);

  net::Socket sock_;
  std::string buf_;
  bool bodyDone_ = false;
  bool bodyFailed_ = false;
  bool continueSent_ = false;
};

bool Connection::fill(net::Deadline deadline) {
  char tmp[16384];
  long n = net::receiveSome(sock_, tmp, sizeof tmp, deadline);
  if (n <= 0) return false;
  buf_.append(tmp, static_cast<std::size_t>(n));
  return true;
}

Connection::Head Connection::readHead(std::string& head) {
  auto deadline = net::Clock::now() + kHeaderLimit;
  std::size_t scanned = 0;
  for (;;) {
    // Blank lines before a request line are tolerated, as HTTP/1.1 asks.
    while (buf_.starts_with("\r\n")) buf_.erase(0, 2);
    std::size_t end = buf_.find("\r\n\r\n", scanned > 3 ? scanned - 3 : 0);
    if (end != std::string::npos) {
      if (end > kMaxHeaderBytes) return Head::tooLarge;
      head = buf_.substr(0, end + 2);
      buf_.erase(0, end + 4);
      return Head::ok;
    }
    scanned = buf_.size();
    if (buf_.size() > kMaxHeaderBytes) return Head::tooLarge;
    if (!fill(deadline)) return buf_.empty() ? Head::closed : Head::bad;
  }
}

bool Connection::parseHead(std::string_view head, Request& req, bool& http10) {
  std::size_t eol = head.find("\r\n");
  std::string_view line = head.substr(0, eol);
  std::size_t s1 = line.find(' '), s2 = line.rfind(' ');
  if (s1 == std::string_view::npos || s2 == s1) return false;
  req.method = std::string(line.substr(0, s1));
  req.target = std::string(line.substr(s1 + 1, s2 - s1 - 1));
  std::string_view version = line.substr(s2 + 1);
  if (!isToken(req.method) || req.target.empty() || req.target.find(' ') != std::string::npos)
    return false;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
  http10 = version == "HTTP/1.0";
  std::string_view target = req.target;
  std::size_t q = target.find('?');
  req.path = percentDecode(target.substr(0, q), false);
  if (q != std::string_view::npos) req.query = std::string(target.substr(q + 1));
  std::string_view rest = head.substr(eol + 2);
  while (!rest.empty()) {
    std::size_t e = rest.find("\r\n");
    std::string_view h = rest.substr(0, e);
    rest = e == std::string_view::npos ? std::string_view{} : rest.substr(e + 2);
    std::size_t colon = h.find(':');
    if (colon == std::string_view::npos || !isToken(h.substr(0, colon))) return false;
    req.headers.emplace_back(std::string(h.substr(0, colon)),
                             std::string(trim(h.substr(colon + 1))));
  }
  return true;
}

bool Connection::readExact(std::size_t n, std::string& out) {
  while (buf_.size() < n) {
    if (!fill(std::nullopt)) return false;
  }
  out.append(buf_, 0, n);
  buf_.erase(0, n);
  return true;
}

bool Connection::readLine(std::string& line) {
  for (;;) {
    std::size_t e = buf_.find("\r\n");
    if (e != std::string::npos) {
      line = buf_.substr(0, e);
      buf_.erase(0, e + 2);
      return true;
    }
    if (buf_.size() > 4096 || !fill(std::nullopt)) return false;
  }
}

bool Connection::readChunked(std::string& out, std::size_t cap) {
  std::string line;
  for (;;) {
    if (!readLine(line)) return false;
    std::size_t size = 0;
    std::string_view digits = line.substr(0, line.find(';'));
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
    if (ec != std::errc() || p == digits.data()) return false;
    if (size == 0) break;
    if (size > cap - out.size()) return false;
    if (!readExact(size, out) || !readLine(line) || !line.empty()) return false;
  }
  do {  // trailers, up to the blank line
    if (!readLine(line)) return false;
  } while (!line.empty());
  return true;
}

bool Connection::readBody(const Request& req, std::string& out, std::size_t cap) {
  if (bodyDone_) return false;  // the body can be taken once
  bodyDone_ = true;
  out.clear();
  if (equalsIgnoreCase(req.header("Expect"), "100-continue") && !continueSent_) {
    continueSent_ = true;
    net::sendAll(sock_, "HTTP/1.1 100 Continue\r\n\r\n");
  }
  bool ok;
  std::string te = req.header("Transfer-Encoding");
  if (!te.empty()) {
    ok = equalsIgnoreCase(te, "chunked") && readChunked(out, cap);
  } else {
    std::string cl = req.header("Content-Length");
    std::size_t n = 0;
    auto [p, ec] = std::from_chars(cl.data(), cl.data() + cl.size(), n);
    if (cl.empty()) n = 0;
    ok = cl.empty() || (ec == std::errc() && p == cl.data() + cl.size());
    ok = ok && n <= cap && readExact(n, out);
  }
  bodyFailed_ = !ok;
  if (!ok) out.clear();
  return ok;
}

void Connection::run(const HttpHandler& handler) {
  for (;;) {
    std::string head;
    Head h = readHead(head);
    if (h == Head::closed) return;
    Request req;
    Response res;
    bool http10 = false;
    if (h != Head::ok || !parseHead(head, req, http10)) {
      res.status = h == Head::tooLarge ? 431 : 400;
      res.body = "bad request\n";
      net::sendAll(sock_, formatResponse(res, false, true));
      return;
    }
    bodyDone_ = bodyFailed_ = continueSent_ = false;
    bool hasBody = req.hasHeader("Transfer-Encoding") ||
                   (req.hasHeader("Content-Length") && req.header("Content-Length") != "0");
    req.readBody = [this, &req](std::string& out, std::size_t cap) {
      return readBody(req, out, cap);
    };
    try {
      handler(req, res);
    } catch (...) {
      res = Response{};
      res.status = 500;
      res.set("Content-Type", "text/plain; charset=utf-8");
      res.body = "internal error\n";
    }
    // An unread or half-read body would be taken for the next request: close instead.
    bool close = res.close || http10 || equalsIgnoreCase(req.header("Connection"), "close") ||
                 (hasBody && (!bodyDone_ || bodyFailed_));
    if (!net::sendAll(sock_, formatResponse(res, req.method == "HEAD", close)) || close) return;
  }
}

}  // namespace

std::string formatResponse(const Response& res, bool headOnly, bool close) {
  std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
  for (const auto& [k, v] : res.headers) out += k + ": " + v + "\r\n";
  if (res.status != 204) out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
  if (close) out += "Connection: close\r\n";
  out += "\r\n";
  if (!headOnly && res.status != 204) out += res.body;
  return out;
}

void serveHttp(net::Socket listener, HttpHandler handler) {
  auto shared = std::make_shared<const HttpHandler>(std::move(handler));
  for (;;) {
    net::Socket s = net::acceptConnection(listener);
    if (s == net::kNoSocket) return;
    net::setNoDelay(s);
    std::thread([s, shared] { Connection(s).run(*shared); }).detach();
  }
}

}  // namespace hunt
