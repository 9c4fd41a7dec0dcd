// The HTTP request and response as the router sees them. The server fills a Request from
// the connection and lets the handler pull the body on demand, so that a handler can refuse
// a request (wrong token, wrong method) before a single body byte has been read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hunt {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;  // as sent, case kept
  std::string target;  // path and query as sent
  std::string path;    // percent-decoded, without the query
  std::string query;   // raw text after '?'
  Headers headers;

  // Reads the whole body into out. Fails (false) when the body is longer than cap bytes
  // or cannot be read; the connection is then closed after the answer.
  std::function<bool(std::string& out, std::size_t cap)> readBody;

  // The first header of that name (compared without regard to letter case), or "".
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
  // The first value of a query parameter, decoded, or "" when absent.
  std::string queryParam(std::string_view name) const;
};

struct Response {
  int status = 200;
  Headers headers;
  std::string body;
  // Pieces of a large page that the route keeps for the program's life, with the body
  // standing before parts[bodyAt] (at the end when bodyAt is parts.size()): they go out as
  // they stand, never copied into one block.
  std::vector<std::string_view> parts;
  std::size_t bodyAt = 0;
  bool close = false;  // end the connection after this answer

  void set(std::string name, std::string value);
};

// Decodes %XX escapes (and '+' as space when plusIsSpace). Malformed escapes stay as typed.
std::string percentDecode(std::string_view s, bool plusIsSpace);

}  // namespace hunt
