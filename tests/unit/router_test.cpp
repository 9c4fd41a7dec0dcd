// The router's own rules, on a table of stand-in routes: which requests count as contact.
#include "server/router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <thread>

#include "host/process.h"

namespace hunt {
namespace {

using namespace std::chrono_literals;

// A request from another site's page is not contact, on any path: such a page must not
// keep the program alive. The routes without a token refuse it; the others answer as
// ever. The program's own pages and any request without the header (older browsers, the
// program's own probe) count.
TEST(Router, RequestsFromOtherSitesAreRefusedAndNotCounted) {
  setServerAddr(47000);
  RouteTable table;
  table["/"].page = [](Request&, Response& res) { res.status = 404; };
  table["/alive"].page = [](Request&, Response& res) { res.status = 204; };
  table["/alive"].ownPagesOnly = true;
  HttpHandler router = makeRouter(std::move(table));
  struct Case {
    const char* path;
    const char* site;  // nullptr: no Sec-Fetch-Site header
    int status;
    bool counted;
  } cases[] = {
      {"/alive", "cross-site", 403, false}, {"/alive", "same-site", 403, false},
      {"/alive", "", 403, false},           {"/alive", "same-origin", 204, true},
      {"/alive", "none", 204, true},        {"/alive", nullptr, 204, true},
      {"/other", "cross-site", 404, false}, {"/favicon.ico", "same-site", 404, false},
      {"/other", "same-origin", 404, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + (c.site ? c.site : "(none)"));
    Request req;
    req.path = c.path;
    req.headers = {{"Host", "127.0.0.1:47000"}};
    if (c.site) req.headers.emplace_back("Sec-Fetch-Site", c.site);
    seen();
    std::this_thread::sleep_for(30ms);
    Response res;
    router(req, res);
    EXPECT_EQ(res.status, c.status);
    EXPECT_EQ(sinceSeen() < 30ms, c.counted);
  }
}

// A handler that throws gets the API's own answer: status 500 and a JSON error in Hebrew,
// never a plain-text page the window cannot read.
TEST(Router, AHandlerThatThrowsAnswersWithTheJSONEnvelope) {
  Request req;
  req.method = "POST";
  req.headers = {{"X-Token", apiToken()}};
  struct Case {
    const char* name;
    ApiHandler handler;
  } cases[] = {
      {"a standard exception", [](Request&) -> ApiResult { throw std::runtime_error("x"); }},
      {"out of memory", [](Request&) -> ApiResult { throw std::bad_alloc(); }},
      {"anything else", [](Request&) -> ApiResult { throw 42; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Response res;
    serveAPI(c.handler, req, res);
    EXPECT_EQ(res.status, 500);
    EXPECT_EQ(res.body, "{\"error\":\"" + std::string(kInternalError) + "\"}\n");
    EXPECT_TRUE(std::count(
        res.headers.begin(), res.headers.end(),
        std::pair<std::string, std::string>("Content-Type", "application/json; charset=utf-8")));
  }
}

}  // namespace
}  // namespace hunt
