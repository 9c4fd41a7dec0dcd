// The Host guard and the API envelope around the application's route table. The Host guard
// admits only requests addressed to the server's own literal address, so a page that names
// the server by another name (localhost, a rebinding domain) gets nothing.
#include "server/router.h"

#include <memory>
#include <utility>

#include "host/process.h"
#include "host/seams.h"

namespace hunt {

void writeHTML(Response& res, std::string page) {
  res.status = 200;
  res.set("Content-Type", "text/html; charset=utf-8");
  res.set("Cache-Control", "no-store");
  res.set("X-Frame-Options", "DENY");
  res.body = std::move(page);
}

void writeText(Response& res, int status, std::string_view message) {
  res.status = status;
  res.set("Content-Type", "text/plain; charset=utf-8");
  res.set("X-Content-Type-Options", "nosniff");
  res.body = std::string(message) + "\n";
}

bool readBodyBytes(Request& req, std::string& out) {
  return req.readBody(out, kBodyCap);
}

bool readBody(Request& req, std::initializer_list<BodyField> fields) {
  std::string body;
  return readBodyBytes(req, body) && decodeBody(body, fields);
}

void serveAPI(const ApiHandler& handler, Request& req, Response& res) {
  if (!constantTimeEquals(req.header("X-Token"), apiToken()))
    return writeText(res, 403, "forbidden");
  if (req.method != "GET" && req.method != "POST") return writeText(res, 405, "method");
  ApiResult result;
  bool failed = false;
  try {
    result = handler(req);
  } catch (...) {
    // A fault of ours (out of memory, a broken invariant): the page still gets the API's
    // own form of answer, with a sentence it can show.
    failed = true;
  }
  res.set("Content-Type", "application/json; charset=utf-8");
  res.set("Cache-Control", "no-store");
  if (failed) {
    res.status = 500;
    res.close = true;  // the body may be half read
    res.body = jsonText(nlohmann::json{{"error", kInternalError}}) + "\n";
  } else if (result.error) {
    res.status = 400;
    res.body = jsonText(nlohmann::json{{"error", *result.error}}) + "\n";
  } else {
    res.status = 200;
    res.body = result.value.value_or("{\"ok\":true}") + "\n";
  }
}

// Browsers mark every request with the relation of the page that made it (Sec-Fetch-Site):
// the program's own windows send same-origin, or none when the person opened the address.
// Browsers from before that header (before 2020 to 2023) still name the page's origin on
// every request that a page of another site makes by script or form (Origin), and "null"
// for a sandboxed or local page: any origin but the program's own address is foreign too.
static bool fromOtherSite(const Request& req) {
  if (req.hasHeader("Sec-Fetch-Site")) {
    std::string site = req.header("Sec-Fetch-Site");
    if (site != "same-origin" && site != "none") return true;
  }
  return req.hasHeader("Origin") && req.header("Origin") != "http://" + serverAddr();
}

HttpHandler makeRouter(RouteTable routes) {
  auto table = std::make_shared<const RouteTable>(std::move(routes));
  // A test's own value (HUNT_INSTANCE) on every answer, refusals too: the test knows by it
  // that its own program answers at its port. Empty in a person's program: no header.
  std::string instance = seams().instance;
  return [table, instance](Request& req, Response& res) {
    if (!instance.empty()) res.set("X-Hunt-Instance", instance);
    if (req.header("Host") != serverAddr()) return writeText(res, 403, "forbidden");
    auto it = table->find(req.path);
    if (it == table->end()) it = table->find("/");
    const Route& route = it->second;
    bool foreign = fromOtherSite(req);
    if (route.ownPagesOnly && foreign) return writeText(res, 403, "forbidden");
    // Only the program's own windows and the person keep it alive: a page of another site
    // that loads any address of ours (a picture, a favicon) is no contact.
    if (!foreign) seen();
    if (route.api) return serveAPI(route.api, req, res);
    route.page(req, res);
  };
}

}  // namespace hunt
