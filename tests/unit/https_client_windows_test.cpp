// The WinHTTP client against the stand-in site (tests/server/site_fake.py, started by
// tests/windows/unit.sh, which names its folder in HUNT_TEST_SITE_DIR): answers read whole,
// redirects followed on HTTPS only and only so often, the body cap by announced length and
// without one, one deadline for the whole exchange, and a certificate trusted only through
// the extra file.
#include <gtest/gtest.h>

#include <chrono>

#include "host/disk.h"
#include "host/https_client.h"
#include "store/files.h"
#include "support.h"

namespace hunt {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Site : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = win::env("HUNT_TEST_SITE_DIR");
    if (dir_.empty()) GTEST_SKIP() << "no stand-in site (run by tests/windows/unit.sh)";
    port_ = test::slurp(joinPath(dir_, "port"));
    plainPort_ = test::slurp(joinPath(dir_, "plain_port"));
    ASSERT_FALSE(port_.empty());
  }
  // Sets the answers: a map from path to behaviour, as JSON (see site_fake.py).
  void serve(const std::string& routes) {
    ASSERT_EQ(writeFileSafe(joinPath(dir_, "routes.json"), routes), std::nullopt);
  }
  HttpsRequest request(const std::string& path) const {
    HttpsRequest r;
    r.url = address() + path;
    r.extraCA = joinPath(dir_, "cert.pem");
    return r;
  }
  std::string address() const { return "https://127.0.0.1:" + port_; }
  std::string plainAddress() const { return "http://127.0.0.1:" + plainPort_; }

  std::string dir_, port_, plainPort_;
};

TEST_F(Site, ReadsAnAnswerWholeAndFollowsRedirectsOnHttps) {
  serve(R"({"/a": {"body": "שלום", "status": 200},
            "/gone": {"body": "not here", "status": 404},
            "/chunked": {"body": "x", "pad": 70000, "chunked": true},
            "/moved": {"redirect": "/a", "status": 301},
            "/relative/x": {"redirect": "../a", "status": 302},
            "/full": {"redirect": ")" +
        address() + R"(/a", "status": 307}})");
  struct Case {
    std::string path, body;
    int status;
  } cases[] = {
      {"/a", "שלום", 200},
      {"/gone", "not here", 404},
      {"/chunked", "x" + std::string(70000, ' '), 200},
      {"/moved", "שלום", 200},
      {"/relative/x", "שלום", 200},
      {"/full", "שלום", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HttpsRequest r = request(c.path);
    r.headers = {{"Cache-Control", "no-cache"}};
    HttpsAnswer a = httpsGet(r);
    ASSERT_FALSE(a.error) << *a.error;
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body, c.body);
  }
  EXPECT_NE(test::slurp(joinPath(dir_, "log")).find("/a\tno-cache\n"), std::string::npos)
      << "the request's own headers were not sent";
}

TEST_F(Site, RefusesWhatTheLimitsForbid) {
  serve(R"({"/big": {"body": "x", "pad": 2000},
            "/bigchunked": {"body": "x", "pad": 2000, "chunked": true},
            "/exact": {"body": "x", "pad": 999},
            "/toplain": {"redirect": ")" +
        plainAddress() + R"(/a", "status": 302},
            "/loop": {"redirect": "/loop", "status": 302},
            "/a": {"body": "a"}})");
  struct Case {
    std::string path;
    bool refused;
  } cases[] = {
      {"/big", true},         // announced length over the cap
      {"/bigchunked", true},  // no length, the cap passed while reading
      {"/exact", false},      // exactly the cap
      {"/toplain", true},     // a redirect off HTTPS
      {"/loop", true},        // more redirects than allowed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HttpsRequest r = request(c.path);
    r.maxBody = 1000;
    HttpsAnswer a = httpsGet(r);
    EXPECT_EQ(a.error.has_value(), c.refused);
    if (c.refused) {
      EXPECT_EQ(a.status, 0);
      EXPECT_EQ(a.body, "");
    }
  }
  HttpsRequest plain;
  plain.url = plainAddress() + "/a";
  EXPECT_TRUE(httpsGet(plain).error) << "an http:// address was fetched";
}

TEST_F(Site, OneDeadlineForTheWholeExchange) {
  serve(R"({"/drip": {"drip": "0123456789012345678901234567890123456789", "every": 0.2},
            "/hang": {"hang": true}})");
  for (const char* path : {"/drip", "/hang"}) {
    SCOPED_TRACE(path);
    HttpsRequest r = request(path);
    r.timeout = 1500ms;
    auto t0 = Clock::now();
    HttpsAnswer a = httpsGet(r);
    auto took = Clock::now() - t0;
    EXPECT_TRUE(a.error);
    EXPECT_GE(took, 1400ms);
    EXPECT_LT(took, 6s) << "the deadline did not cut the exchange";
  }
}

TEST_F(Site, TrustsTheCertificateOnlyThroughTheExtraFile) {
  serve(R"({"/a": {"body": "a"}})");
  HttpsRequest r = request("/a");
  r.extraCA.clear();
  EXPECT_TRUE(httpsGet(r).error) << "a certificate the system does not know was trusted";
  // A file without a certificate in it.
  test::TempFolder other;
  ASSERT_EQ(writeFileSafe(other / "none.pem", "no certificate here"), std::nullopt);
  r.extraCA = other / "none.pem";
  EXPECT_TRUE(httpsGet(r).error);
  r.extraCA = joinPath(dir_, "cert.pem");
  r.url = address() + "/a";
  HttpsAnswer a = httpsGet(r);
  EXPECT_FALSE(a.error) << *a.error;
  EXPECT_EQ(a.body, "a");
}

}  // namespace
}  // namespace hunt
