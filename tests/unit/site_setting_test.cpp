// The site address setting: the build's value, replaced by a valid HUNT_SITE, and the host
// written into the kit's credit line.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/app_info.h"
#include "server/pages.h"

namespace hunt {
namespace {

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
    if (c.env)
      ::setenv("HUNT_SITE", c.env, 1);
    else
      ::unsetenv("HUNT_SITE");
    EXPECT_EQ(siteAddress(), c.address);
    EXPECT_EQ(siteHome(), std::string(c.address) + "/");
  }
  ::setenv("HUNT_SITE", "https://127.0.0.1:8443/", 1);
  EXPECT_EQ(siteHost(), "127.0.0.1:8443");
  ::unsetenv("HUNT_SITE");
  EXPECT_EQ(siteHost(), "tovrel.example");
}

TEST(SiteSetting, TheKitCreditNamesTheSitesHost) {
  ::setenv("HUNT_SITE", "https://site.example", 1);
  prepareTemplates();
  ::unsetenv("HUNT_SITE");
  const std::string& core = templates().pieces.coreJS;
  EXPECT_NE(core.find("var SITE_HOST = 'site.example';"), std::string::npos);
  EXPECT_EQ(core.find("@SITE_HOST@"), std::string::npos);
  EXPECT_EQ(templates().pieces.site, "https://site.example/");
}

}  // namespace
}  // namespace hunt
