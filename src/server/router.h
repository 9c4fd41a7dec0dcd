// The whole HTTP face of the program: the Host guard around a table of exact paths, and the
// API envelope (token, method, body cap, JSON answer) around every /api/ route.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "server/api.h"
#include "server/http.h"
#include "server/http_server.h"

namespace hunt {

// Builds the router; assembles the editor page once. quit ends the process.
HttpHandler makeRouter(std::function<void()> quit);

// Writes a page: 200, HTML, never cached, never framed.
void writeHTML(Response& res, std::string page);

// Writes a plain-text refusal: the message and one line feed.
void writeText(Response& res, int status, std::string_view message);

// The envelope around one API handler, as the router applies it.
void serveAPI(const ApiHandler& handler, Request& req, Response& res);

}  // namespace hunt
