// The Host guard, the API envelope and the small routes, against the real executable.
#include <gtest/gtest.h>

#include "harness.h"

namespace hunt::test {
namespace {

class GuardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { hunt_ = new Hunt(); }
  static void TearDownTestSuite() { delete hunt_; }
  static Hunt* hunt_;
};
Hunt* GuardTest::hunt_ = nullptr;

TEST_F(GuardTest, HostHeaderMustBeTheServersOwnAddress) {
  std::string own = hunt_->host();
  std::string port = std::to_string(hunt_->port());
  struct Case {
    std::string host;
    int status;
  } cases[] = {
      {own, 200},
      {"localhost:" + port, 403},
      {"127.0.0.1", 403},
      {"[::1]:" + port, 403},
      {"127.0.0.1:" + port + " ", 200},  // trailing white space is not part of a header value
      {"127.0.0.1:" + port + "0", 403},
      {"", 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    std::string raw = "GET / HTTP/1.1\r\nHost: " + c.host + "\r\nConnection: close\r\n\r\n";
    Answer a = parseAnswer(rawExchange(hunt_->port(), raw));
    EXPECT_EQ(a.status, c.status);
    if (c.status == 403) {
      EXPECT_EQ(a.body, "forbidden\n");
    }
  }
}

}  // namespace
}  // namespace hunt::test
