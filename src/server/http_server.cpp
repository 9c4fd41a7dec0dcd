// The connection loop of the local HTTP server. Boost.Beast's request parser does the
// parsing (start line, fields, Content-Length and Transfer-Encoding and their conflicts,
// chunks, limits); this file owns the sockets, the time limits and the order of work: the
// head is parsed and handed to the handler, and the body is parsed only if the handler
// reads it. Anything malformed is answered 400 and the connection is closed, so a confused
// peer can never make the next request misparse.
#include "server/http_server.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cctype>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/ascii.h"
#include "host/task.h"
#include "host/time_limits.h"
#include "server/connection_slots.h"

namespace hunt {
namespace {

namespace http = boost::beast::http;
using Parser = http::request_parser<http::string_body>;

constexpr std::size_t kMaxHeaderBytes = 1 << 20;
// Bytes the parser may hold back while a body is read: only a chunk-size line or a trailer
// is ever held back, and no real one comes near this.
constexpr std::size_t kMaxPending = 64 * 1024;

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
    case 501:
      return "Not Implemented";
    default:
      return "Status";
  }
}

// The pieces of an answer's body in order: the route's parts with the body at its place.
template <class Visit>
void forEachPiece(const Response& res, Visit visit) {
  std::size_t at = std::min(res.bodyAt, res.parts.size());
  for (std::size_t i = 0; i < at; ++i) visit(res.parts[i]);
  visit(std::string_view(res.body));
  for (std::size_t i = at; i < res.parts.size(); ++i) visit(res.parts[i]);
}

std::size_t bodySize(const Response& res) {
  std::size_t size = 0;
  forEachPiece(res, [&](std::string_view p) { size += p.size(); });
  return size;
}

class Connection {
 public:
  explicit Connection(ByteStream& io) : io_(io) {}
  void run(const HttpHandler& handler);

 private:
  enum class Head { ok, closed, bad, tooLarge };
  Head readHead(Parser& parser);
  Head readHeadBytes(Parser& parser);
  int toRequest(const Parser& parser, Request& req);
  bool fill(net::Deadline deadline);
  boost::system::error_code put(Parser& parser);
  bool readBody(Parser& parser, std::string& out, std::size_t cap);
  bool serveOne(const HttpHandler& handler);
  bool sendResponse(const Response& res, bool headOnly, bool close);

  ByteStream& io_;
  std::string buf_;  // received bytes the parser has not taken yet
  bool bodyTaken_ = false;
  bool bodyFailed_ = false;
};

bool Connection::fill(net::Deadline deadline) {
  char tmp[16384];
  long n = io_.receive(tmp, sizeof tmp, deadline);
  if (n <= 0) return false;
  buf_.append(tmp, static_cast<std::size_t>(n));
  return true;
}

// Gives the buffered bytes to the parser, as far as it takes them; the parser's error, if
// it refuses them (waiting for more is no error).
boost::system::error_code Connection::put(Parser& parser) {
  while (!buf_.empty() && !parser.is_done()) {
    bool head = !parser.is_header_done();
    boost::system::error_code ec;
    std::size_t used = 0;
    try {
      used = parser.put(boost::asio::const_buffer(buf_.data(), buf_.size()), ec);
    } catch (const std::length_error&) {
      // The header store holds no field of 64 KiB or more, whatever the header limit: a
      // head too large all the same.
      return http::error::header_limit;
    }
    buf_.erase(0, used);
    if (ec == http::error::need_more) return {};
    if (ec || used == 0 || (head && parser.is_header_done())) return ec;
  }
  return {};
}

// A line feed without its carriage return, in head bytes the parser is still waiting on.
// The parser looks for the blank line that ends the head and would wait for ever.
bool bareLineFeed(std::string_view s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i)
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return true;
  return false;
}

Connection::Head Connection::readHead(Parser& parser) {
  io_.waitingForHead(true);
  Head h = readHeadBytes(parser);
  io_.waitingForHead(false);
  return h;
}

Connection::Head Connection::readHeadBytes(Parser& parser) {
  auto deadline = net::Clock::now() + scaledLimit(kHeaderLimit);
  std::size_t checked = 0;
  for (;;) {
    // Blank lines before a request line are tolerated, as HTTP/1.1 asks; only before the
    // parser has seen a byte, since it keeps offsets into the bytes it was given.
    if (!parser.got_some()) {
      while (buf_.starts_with("\r\n")) buf_.erase(0, 2);
    }
    if (!buf_.empty() && buf_ != "\r") {
      if (auto ec = put(parser))
        return ec == http::error::header_limit ? Head::tooLarge : Head::bad;
      if (parser.is_header_done()) return Head::ok;
      if (bareLineFeed(buf_, checked)) return Head::bad;
      checked = buf_.size();
    }
    if (!fill(deadline)) return buf_.empty() && !parser.got_some() ? Head::closed : Head::bad;
  }
}

// The transfer codings of every Transfer-Encoding field, in order, lower case.
std::vector<std::string> transferCodings(const Parser::value_type& msg) {
  std::vector<std::string> out;
  auto [from, to] = msg.equal_range(http::field::transfer_encoding);
  for (auto f = from; f != to; ++f) {
    for (auto coding : http::token_list(f->value())) {
      std::string c(coding);
      for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      out.push_back(std::move(c));
    }
  }
  return out;
}

// The request as the handler sees it; 0, or the status of the refusal when the head
// cannot be served.
int Connection::toRequest(const Parser& parser, Request& req) {
  const auto& msg = parser.get();
  if (msg.version() != 11 && msg.version() != 10) return 400;
  // Two Host fields leave it open which one names the server; an HTTP/1.1 request must
  // name it (RFC 9112 3.2).
  std::size_t hosts = msg.count(http::field::host);
  if (hosts > 1 || (hosts == 0 && msg.version() == 11)) return 400;
  // Only the origin form names a path here: "*" and absolute or authority forms do not.
  if (!msg.target().starts_with("/")) return 400;
  // A request whose codings do not end with chunked has a body of unknown length; one
  // that ends with chunked after another coding would hand the handler coded bytes, and
  // no other coding is implemented (RFC 9112 6.1, 6.3).
  std::vector<std::string> codings = transferCodings(msg);
  if (!codings.empty() && !parser.chunked()) return 400;
  if (codings.size() > 1) return 501;
  req.method = std::string(msg.method_string());
  req.target = std::string(msg.target());
  std::string_view target = req.target;
  std::size_t q = target.find('?');
  req.path = percentDecode(target.substr(0, q), false);
  if (q != std::string_view::npos) req.query = std::string(target.substr(q + 1));
  for (const auto& f : msg)
    req.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
  return 0;
}

bool Connection::readBody(Parser& parser, std::string& out, std::size_t cap) {
  if (bodyTaken_) return false;  // the body can be taken once
  bodyTaken_ = true;
  out.clear();
  auto length = parser.content_length();
  bool ok = !length || *length <= cap;
  if (ok && !parser.is_done()) {
    if (equalsIgnoreCase(std::string(parser.get()[http::field::expect]), "100-continue"))
      ok = io_.send("HTTP/1.1 100 Continue\r\n\r\n");
    parser.body_limit(cap);
    parser.eager(true);
    // A limit on the whole body, not on each read: a sender of one byte at a time would
    // otherwise hold the connection for ever.
    auto deadline = net::Clock::now() + scaledLimit(kBodyLimit);
    io_.readingBody(true);
    while (ok && !parser.is_done()) {
      ok = !put(parser) && buf_.size() <= kMaxPending;
      if (ok && !parser.is_done()) ok = fill(deadline);
    }
    io_.readingBody(false);
  }
  if (ok) out = std::move(parser.get().body());
  bodyFailed_ = !ok;
  return ok;
}

// One request and its answer; false when the connection is to end.
bool Connection::serveOne(const HttpHandler& handler) {
  Parser parser;
  parser.header_limit(kMaxHeaderBytes);
  parser.body_limit(boost::none);  // each read sets the cap its caller asks for
  Head h = readHead(parser);
  if (h == Head::closed) return false;
  Request req;
  Response res;
  int refused = h == Head::ok ? toRequest(parser, req) : h == Head::tooLarge ? 431 : 400;
  if (refused) {
    res.status = refused;
    res.body = refused == 501 ? "not implemented\n" : "bad request\n";
    io_.send(formatResponse(res, false, true));
    return false;
  }
  bodyTaken_ = bodyFailed_ = false;
  bool hasBody = !parser.is_done();
  req.readBody = [this, &parser](std::string& out, std::size_t cap) {
    return readBody(parser, out, cap);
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
  bool close = res.close || !parser.keep_alive() || (hasBody && (!bodyTaken_ || bodyFailed_));
  return sendResponse(res, req.method == "HEAD", close) && !close;
}

bool Connection::sendResponse(const Response& res, bool headOnly, bool close) {
  // A large answer (a page, a PDF) goes out in sends of its own pieces rather than joined
  // into one block, which would cost as much as the answer itself; small pieces travel
  // together, in a buffer sent whenever it holds 16 kB, so it never grows past twice that.
  constexpr std::size_t kJoined = 64 * 1024, kSmall = 16 * 1024;
  if (headOnly || res.status == 204 || bodySize(res) <= kJoined)
    return io_.send(formatResponse(res, headOnly, close));
  std::string pending = formatResponse(res, true, close);
  bool ok = true;
  forEachPiece(res, [&](std::string_view piece) {
    if (!ok) return;
    if (piece.size() >= kSmall) {
      ok = (pending.empty() || io_.send(pending)) && io_.send(piece);
      pending.clear();
      return;
    }
    pending += piece;
    if (pending.size() >= kSmall) {
      ok = io_.send(pending);
      pending.clear();
    }
  });
  return ok && (pending.empty() || io_.send(pending));
}

void Connection::run(const HttpHandler& handler) {
  while (serveOne(handler)) {
  }
}

// A connected socket in its slot; closing waits briefly for the peer, so a refused body's
// sender still reads the answer.
class SocketStream : public ByteStream {
 public:
  SocketStream(net::Socket s, ConnectionSlots& slots, ConnectionSlots::Id id)
      : sock_(s), slots_(slots), id_(id) {}
  ~SocketStream() override {
    slots_.closing(id_);
    net::lingeringClose(sock_);
  }
  long receive(char* buf, std::size_t n, net::Deadline deadline) override {
    return net::receiveSome(sock_, buf, n, deadline);
  }
  bool send(std::string_view bytes) override {
    // The limit is on progress: a large answer to a slow reader may take longer in all.
    while (!bytes.empty()) {
      long n = net::sendSome(sock_, bytes, net::Clock::now() + scaledLimit(kStallLimit));
      if (n < 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  void waitingForHead(bool waiting) override { slots_.waitingForHead(id_, waiting); }
  void readingBody(bool reading) override { slots_.readingBody(id_, reading); }

 private:
  net::Socket sock_;
  ConnectionSlots& slots_;
  ConnectionSlots::Id id_;
};

}  // namespace

void serveConnection(ByteStream& io, const HttpHandler& handler) {
  Connection(io).run(handler);
}

std::string formatResponse(const Response& res, bool headOnly, bool close) {
  std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
  for (const auto& [k, v] : res.headers) out += k + ": " + v + "\r\n";
  if (res.status != 204) out += "Content-Length: " + std::to_string(bodySize(res)) + "\r\n";
  if (close) out += "Connection: close\r\n";
  out += "\r\n";
  if (!headOnly && res.status != 204) forEachPiece(res, [&](std::string_view p) { out += p; });
  return out;
}

void serveHttp(net::Socket listener, HttpHandler handler) {
  auto shared = std::make_shared<const HttpHandler>(std::move(handler));
  auto slots = std::make_shared<ConnectionSlots>(kMaxConnections, scaledLimit(kBodyLate));
  for (;;) {
    net::Socket s = net::acceptConnection(listener);
    if (s == net::kNoSocket) return;
    // Waiting here holds later connections in the listener's queue, which is where they
    // belong until a slot is free.
    std::optional<ConnectionSlots::Id> id = slots->admit(s, scaledLimit(kBodyLate));
    if (!id) {
      net::closeSocket(s);
      continue;
    }
    net::setNoDelay(s);
    bool started = startTask([s, shared, slots, id = *id] {
      try {
        SocketStream io(s, *slots, id);
        serveConnection(io, *shared);
      } catch (...) {
        // Out of memory while parsing: this connection ends, the program goes on.
      }
      slots->release(id);
    });
    if (!started) {
      slots->closing(*id);
      net::closeSocket(s);
      slots->release(*id);
    }
  }
}

}  // namespace hunt
