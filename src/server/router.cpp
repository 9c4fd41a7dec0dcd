// The route table and the small routes that belong to no other concern. The Host guard
// admits only requests addressed to the server's own literal address, so a page that names
// the server by another name (localhost, a rebinding domain) gets nothing.
#include "server/router.h"

#include <chrono>
#include <map>
#include <thread>
#include <utility>

#include "docs/pdf.h"
#include "host/app_info.h"
#include "host/desktop.h"
#include "host/process.h"
#include "server/jobs.h"
#include "server/pages.h"
#include "server/prefs.h"
#include "store/share.h"
#include "store/works.h"

namespace hunt {
namespace {

using PageHandler = std::function<void(Request&, Response&)>;

struct Route {
  PageHandler page;  // behind the Host guard only
  ApiHandler api;    // behind the Host guard and the API envelope
};

ApiResult apiLink(Request& req) {
  std::optional<std::string> url;
  if (!readBody(req, {{"url", &url}})) return errorResult(kBadBody);
  std::string u = url.value_or("");
  if (!u.starts_with("https://")) return errorResult("קישור לא תקין");
  openBrowser(u);
  return okResult();
}

ApiResult apiFolder(Request&) {
  openFile(outputDir());
  return okResult();
}

// /gosite carries no token (the game window has none), so a page of another site could
// call it to open tabs at will; browsers mark such requests in Sec-Fetch-Site.
void pageGoSite(Request& req, Response& res) {
  if (req.hasHeader("Sec-Fetch-Site")) {
    std::string site = req.header("Sec-Fetch-Site");
    if (site != "same-origin" && site != "none") return writeText(res, 403, "forbidden");
  }
  openBrowser(std::string(siteAddress) + "/");
  res.status = 204;
}

std::map<std::string, Route, std::less<>> routeTable(std::function<void()> quit) {
  std::string editor = fillPage(templates().editorPage, std::nullopt, std::nullopt);
  std::map<std::string, Route, std::less<>> t;
  t["/"].page = [editor = std::move(editor)](Request& req, Response& res) {
    if (req.path != "/") return writeText(res, 404, "404 page not found");
    writeHTML(res, editor);
  };
  t["/play"].page = pagePlay;
  t["/kit"].page = pageKit;
  t["/api/ping"].api = [](Request&) { return okResult(); };
  t["/api/state"].api = apiState;
  t["/api/accept"].api = apiAccept;
  t["/api/draft"].api = apiDraft;
  t["/api/saved"].api = apiSaved;
  t["/api/save"].api = apiSave;
  t["/api/load"].api = apiLoad;
  t["/api/delete"].api = apiDelete;
  t["/api/itemfile"].api = apiItemFile;
  t["/api/play"].api = apiPlay;
  t["/api/export"].api = apiExport;
  t["/api/print"].api = apiPrint;
  t["/api/pdf"].api = apiPdf;
  t["/api/folder"].api = apiFolder;
  t["/api/link"].api = apiLink;
  t["/api/quit"].api = [quit](Request&) {
    std::thread([quit] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      quit();
    }).detach();
    return okResult();
  };
  t["/gosite"].page = pageGoSite;
  t["/alive"].page = [](Request&, Response& res) { res.status = 204; };
  return t;
}

}  // namespace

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
  ApiResult result = handler(req);
  res.set("Content-Type", "application/json; charset=utf-8");
  res.set("Cache-Control", "no-store");
  if (result.error) {
    res.status = 400;
    res.body = jsonText(nlohmann::json{{"error", *result.error}}) + "\n";
  } else {
    res.status = 200;
    res.body = result.value.value_or("{\"ok\":true}") + "\n";
  }
}

HttpHandler makeRouter(std::function<void()> quit) {
  auto table = std::make_shared<const std::map<std::string, Route, std::less<>>>(
      routeTable(std::move(quit)));
  return [table](Request& req, Response& res) {
    if (req.header("Host") != serverAddr()) return writeText(res, 403, "forbidden");
    seen();
    auto it = table->find(req.path);
    if (it == table->end()) it = table->find("/");
    const Route& route = it->second;
    if (route.api) return serveAPI(route.api, req, res);
    route.page(req, res);
  };
}

}  // namespace hunt
