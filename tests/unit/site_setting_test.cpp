// The site address setting: the build's value, replaced by a valid HUNT_SITE, and the host
// written into the kit's credit line.
#include <gtest/gtest.h>

#include "host/app_info.h"
#include "server/pages.h"
#include "support.h"

namespace hunt {
namespace {

// Checks how HUNT_SITE turns into the site's address, home page and host, then that the host
// reaches the finished pages. A value is taken only if it is https with a host and an optional
// port, apart from slashes at the end; otherwise the build's address stands. ScopedEnv sets the
// variable and has the seams read again, so each value takes effect at once.
TEST(SiteSetting, EnvironmentReplacesTheBuildValueOnlyWithAHostAddress) {
  struct Case {
    const char* env;  // nullptr: unset
    const char* address;
  } cases[] = {
      {nullptr, "https://tovrel.example"},
      {"", "https://tovrel.example"},
      {"https://site.example", "https://site.example"},
      {"https://site.example//", "https://site.example"},  // never a double slash after it
      {"https://127.0.0.1:8443", "https://127.0.0.1:8443"},
      {"http://site.example", "https://tovrel.example"},
      {"https://site.example/path", "https://tovrel.example"},
      {"https://a.example/'+alert(1)+'", "https://tovrel.example"},
      {"https://a\"><b>", "https://tovrel.example"},
      {"https://", "https://tovrel.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    test::ScopedEnv env("HUNT_SITE", c.env);
    EXPECT_EQ(siteAddress(), c.address);
    EXPECT_EQ(siteHome(), std::string(c.address) + "/");
  }
  {
    // The port stays part of the host; the scheme and the final slash go.
    test::ScopedEnv env("HUNT_SITE", "https://127.0.0.1:8443/");
    EXPECT_EQ(siteHost(), "127.0.0.1:8443");
  }
  test::ScopedEnv env("HUNT_SITE", nullptr);
  EXPECT_EQ(siteHost(), "tovrel.example");
}

TEST(SiteSetting, TheKitCreditNamesTheSitesHost) {
  {
    // The variable is restored before the pages are read, so the host must have been written in by
    // prepareTemplates.
    test::ScopedEnv env("HUNT_SITE", "https://site.example");
    prepareTemplates();
  }
  std::shared_ptr<const PagePlan> plan = editorPlan();
  std::string editor;
  // Joined first, so that text running across two parts is found too.
  for (std::string_view part : plan->parts) editor += part;
  for (const std::string& page : {kitPageTemplate(), editor}) {
    EXPECT_NE(page.find("var SITE_HOST = 'site.example';"), std::string::npos);
    EXPECT_EQ(page.find("__SITEHOST__"), std::string::npos);
  }
  EXPECT_EQ(templates().pieces.site, "https://site.example/");
}

}  // namespace
}  // namespace hunt
