// The small routes that belong to no other concern: the editor page, the keep-alive and
// site routes that need no token, and the API routes ping, link, folder and quit.
#pragma once

#include <functional>

#include "server/api.h"
#include "server/http.h"
#include "server/router.h"

namespace hunt {

// "/": the editor page, planned once when this is called but for the window state, which
// `state` gives as JSON text at each request and the page reads as its scripts run; any
// other path the table does not hold answers 404.
PageHandler editorPage(std::function<std::string()> state);

// /alive: 204 with no body; reaching the router already counted as contact.
void pageAlive(Request& req, Response& res);

// /gosite: opens the maker's site in the person's browser; 204. Its route refuses other sites.
void pageGoSite(Request& req, Response& res);

ApiResult apiPing(Request& req);

// /api/link: opens an https address in the person's browser.
ApiResult apiLink(Request& req);

// /api/folder: opens the output folder.
ApiResult apiFolder(Request& req);

// /api/quit: answers, then calls quit 300 ms later from a task of its own.
ApiHandler quitRoute(std::function<void()> quit);

}  // namespace hunt
