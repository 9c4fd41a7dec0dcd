// A small HTTP/1.1 server for the loopback listener: one thread per connection, keep-alive,
// bodies by Content-Length or chunked, and a 10-second limit on reading a request's header
// (the whole header, not each read). Bodies are read only when the handler asks for them.
#pragma once

#include <functional>

#include "host/net.h"
#include "server/http.h"

namespace hunt {

using HttpHandler = std::function<void(Request&, Response&)>;

// Serves connections from the listener until accepting fails; each connection runs on a
// detached thread of its own, so a slow request never holds up another.
void serveHttp(net::Socket listener, HttpHandler handler);

// Writes one answer in HTTP/1.1 form; exposed for the server's own tests.
std::string formatResponse(const Response& res, bool headOnly, bool close);

}  // namespace hunt
