// The whole HTTP face of the program: the Host guard around a table of exact paths, and the
// API envelope (token, method, body cap, JSON answer) around every /api/ route. The table
// itself is bound by the application; this layer only applies the guard and the envelope.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "server/api.h"
#include "server/http.h"
#include "server/http_server.h"

namespace hunt {

// A page route writes its own answer; it stands behind the Host guard only.
using PageHandler = std::function<void(Request&, Response&)>;

// One path's handler: a page, or an API handler behind the guard and the envelope.
struct Route {
  PageHandler page;
  ApiHandler api;
  // Refuses requests that a page of another site made (403, not counted as contact). For
  // routes without a token, which any web page could otherwise call.
  bool ownPagesOnly = false;
};

// Exact paths to their routes. "/" also answers every path the table does not hold.
using RouteTable = std::map<std::string, Route, std::less<>>;

// Builds the router over the table.
HttpHandler makeRouter(RouteTable table);

// Writes a page: 200, HTML, never cached, never framed.
void writeHTML(Response& res, std::string page);

// Writes a plain-text refusal: the message and one line feed.
void writeText(Response& res, int status, std::string_view message);

// The envelope around one API handler, as the router applies it.
void serveAPI(const ApiHandler& handler, Request& req, Response& res);

}  // namespace hunt
