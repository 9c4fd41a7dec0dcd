// The router's own rules, on a table of stand-in routes: which requests count as contact.
#include "server/router.h"

#include <gtest/gtest.h>

#include <thread>

#include "host/process.h"

namespace hunt {
namespace {

using namespace std::chrono_literals;

// A request refused for coming from another site's page is not contact: such a page must
// not keep the program alive. The program's own pages and any request without the header
// (older browsers, the program's own probe) count.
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
      {"/other", "cross-site", 404, true},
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

}  // namespace
}  // namespace hunt
