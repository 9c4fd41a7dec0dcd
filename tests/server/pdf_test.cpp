// /api/pdf where the browser fails: a stand-in that writes too little, and none at all. Each
// answers the route's own message and leaves no file (printing with the real browser: the
// outside tests, tests/outside/pdf_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "harness.h"

namespace hunt::test {
namespace {

namespace fs = std::filesystem;

// The messages of this system: Linux names its browsers and its print dialog.
const std::string kFailed =
    "{\"error\":\"שמירת ה-PDF לא הצליחה. אפשר להשתמש ב\\\"הדפסה\\\" ולבחור בחלון ההדפסה "
    "\\\"שמירה כ-PDF\\\" (Save as PDF).\"}\n";
const std::string kNoBrowser =
    "{\"error\":\"לשמירה כ-PDF צריך אחד מהדפדפנים Chromium, Chrome או Edge, ולא מצאנו אף אחד "
    "מהם. אפשר להשתמש ב\\\"הדפסה\\\" ולבחור בחלון ההדפסה \\\"שמירה כ-PDF\\\" (Save as "
    "PDF).\"}\n";

TEST(Pdf, FailuresAnswerTheirMessagesAndLeaveNoFile) {
  {
    // A browser that writes a file of 100 bytes.
    TempDir dir;
    std::ofstream(dir.path + "/browser.sh")
        << "#!/bin/sh\ncase \" $* \" in *\" --headless=new \"*) ;; *) exit 0;; esac\n"
        << "for a; do case \"$a\" in --print-to-pdf=*) head -c 100 /dev/zero > "
           "\"${a#--print-to-pdf=}\";; esac; done\n";
    fs::permissions(dir.path + "/browser.sh", fs::perms::owner_all);
    Hunt h({.home = &dir});
    Answer a = h.api("/api/pdf", "{\"name\":\"x\",\"data\":{}}");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kFailed);
    EXPECT_TRUE(fs::is_empty(h.outputDir()));
    EXPECT_EQ(h.api("/api/pdf", "{\"name\":").body, kBad);
    EXPECT_EQ(h.api("/api/pdf", "{\"parts\":5}").body, kBad);
  }
  Hunt h({.env = {{"HUNT_BROWSER", "/no/such/browser"}}});
  Answer a = h.api("/api/pdf", "{\"name\":\"x\",\"data\":{}}");
  EXPECT_EQ(a.status, 400);
  EXPECT_EQ(a.body, kNoBrowser);
  EXPECT_FALSE(fs::exists(h.outputDir() + "/x.pdf"));
}

}  // namespace
}  // namespace hunt::test
