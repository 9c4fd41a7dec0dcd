// printPDF and /api/pdf with stand-in browsers (shell scripts named by HUNT_BROWSER): the
// exact arguments, the deadline that kills the browser with everything it started, the size
// check, the final name that never replaces a file, the busy counter on every path, and the
// watchdog kept away while a PDF is made. The real browser's output is checked by the server tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "docs/pdf.h"
#include "host/process.h"
#include "host/seams.h"
#include "support/files.h"

namespace hunt {
namespace {

using test::namesIn;
using test::slurp;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A temporary home: data and Documents folders, a stand-in browser and opener, all named by
// the environment for the time of one test.
struct Home : test::TempFolder {
  Home() : TempFolder("hunt-pdf") {
    ::setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (path + "/docs").c_str(), 1);
    ::setenv("HUNT_OPENER", "/bin/true", 1);
    ::setenv("HUNT_BROWSER", (path + "/browser.sh").c_str(), 1);
    reloadSeams();
  }

  // The stand-in browser: records its arguments (one a line) in args.txt, then runs `body`
  // with $out set to the file named by --print-to-pdf=.
  void browser(const std::string& body) const {
    std::ofstream(path + "/browser.sh")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << path << "/args.txt\n"
        << "for a in \"$@\"; do case \"$a\" in --print-to-pdf=*) out=\"${a#--print-to-pdf=}\";; "
           "esac; done\n"
        << body << "\n";
    fs::permissions(path + "/browser.sh", fs::perms::owner_all);
  }
  // Writes n bytes to the output file.
  static std::string writes(int n) {
    return "head -c " + std::to_string(n) + " /dev/zero > \"$out\"";
  }

  std::string docs() const { return path + "/docs"; }
};

bool gone(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  // A killed process whose parent has not reaped it yet is a zombie: it runs no more.
  std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z';
}

TEST(PrintPDF, StartsTheBrowserWithExactlyTheNineArguments) {
  Home home;
  home.browser(Home::writes(600));
  fs::create_directories(home.docs());
  std::string part = home.docs() + "/~0123456789abcdef.part.pdf";
  EXPECT_EQ(printPDF("http://127.0.0.1:9/kit?job=abc", part), std::nullopt);
  std::vector<std::string> want = {"--headless=new",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--no-pdf-header-footer",
                                   "--user-data-dir=" + home.path + "/data/TovrelHunt/print",
                                   "--run-all-compositor-stages-before-draw",
                                   "--virtual-time-budget=8000",
                                   "--print-to-pdf=" + part,
                                   "http://127.0.0.1:9/kit?job=abc"};
  if (::geteuid() == 0) {
    want.push_back("--no-sandbox");
    want.push_back("--test-type");
  }
  std::string expected;
  for (const auto& a : want) expected += a + "\n";
  EXPECT_EQ(slurp(home.path + "/args.txt"), expected);
  EXPECT_EQ(fs::file_size(part), 600u);
}

TEST(PrintPDF, FailuresLeaveNoFile) {
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"a file under 500 bytes", Home::writes(100)},
      {"one byte short", Home::writes(499)},
      {"no file", "exit 0"},
      {"a failing browser", "exit 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Home home;
    home.browser(c.body);
    fs::create_directories(home.docs());
    EXPECT_EQ(printPDF("http://127.0.0.1:9/kit", home.docs() + "/~0123456789abcdef.part.pdf"),
              kPdfFailed);
    EXPECT_TRUE(fs::is_empty(home.docs()));
  }
  Home home;
  home.browser(Home::writes(500));
  fs::create_directories(home.docs());
  EXPECT_EQ(printPDF("http://127.0.0.1:9/kit", home.docs() + "/k.pdf"), std::nullopt)
      << "500 bytes is enough";
}

TEST(PrintPDF, WithoutABrowserSaysSo) {
  Home home;
  ::setenv("HUNT_BROWSER", (home.path + "/no-such-browser").c_str(), 1);
  reloadSeams();
  fs::create_directories(home.docs());
  EXPECT_EQ(printPDF("http://127.0.0.1:9/kit", home.docs() + "/kit.pdf"), kPdfNoBrowser);
  EXPECT_TRUE(fs::is_empty(home.docs()));
}

TEST(PrintPDF, AHangingBrowserIsKilledAtTheDeadlineWithWhatItStarted) {
  Home home;
  // The browser starts a helper, then both hang; the file it began stays unfinished.
  home.browser(Home::writes(2000) + "\nsleep 300 &\necho $! > " + home.path +
               "/helper.pid\necho $$ > " + home.path + "/browser.pid\nsleep 300\n");
  fs::create_directories(home.docs());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(printPDF("http://127.0.0.1:9/kit", home.docs() + "/kit.pdf", 2s), kPdfFailed);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 2s);
  EXPECT_LT(took, 10s);
  pid_t browser = std::atoi(slurp(home.path + "/browser.pid").c_str());
  pid_t helper = std::atoi(slurp(home.path + "/helper.pid").c_str());
  ASSERT_GT(browser, 0);
  ASSERT_GT(helper, 0);
  EXPECT_TRUE(gone(browser));
  for (int i = 0; i < 100 && !gone(helper); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(gone(helper));
  EXPECT_TRUE(fs::is_empty(home.docs())) << "the unfinished file is removed";
}

// A request whose body is the given text.
Request post(std::string body) {
  Request r;
  r.method = "POST";
  r.path = r.target = "/api/pdf";
  r.readBody = [body](std::string& out, std::size_t) {
    out = body;
    return true;
  };
  return r;
}

TEST(ApiPdf, WritesTheNamedFileAndAnswersItsPath) {
  Home home;
  home.browser(Home::writes(800));
  std::string folder = home.docs() + "/dod ev ivadid";
  for (const char* want : {"/a b c.pdf", "/a b c (2).pdf"}) {
    Request r = post(R"({"name":"a/b: c?","data":{"title":"x"},"parts":["guide"]})");
    ApiResult a = apiPdf(r);
    ASSERT_FALSE(a.error) << *a.error;
    EXPECT_EQ(a.value, nlohmann::json({{"path", folder + want}}).dump());
    EXPECT_EQ(fs::file_size(folder + want), 800u);
  }
  Request r = post(R"({"data":null})");
  ApiResult a = apiPdf(r);
  ASSERT_FALSE(a.error);
  EXPECT_NE(a.value->find("/dod ev ivadid.pdf\""), std::string::npos) << "the fallback name";
  std::string args = slurp(home.path + "/args.txt");
  EXPECT_NE(args.find("/kit?job="), std::string::npos);
  EXPECT_EQ(args.find("auto"), std::string::npos);
  EXPECT_FALSE(busy());
}

// The printed file takes its name only when whole: nothing shows under a real name while the
// browser prints, and a file that appears under that name meanwhile is kept.
TEST(ApiPdf, AFileThatTakesTheNameWhilePrintingIsKept) {
  Home home;
  std::string folder = home.docs() + "/dod ev ivadid";
  home.browser(Home::writes(900) + "\nls \"" + folder + "\" > " + home.path + "/seen.txt\n" +
               "echo theirs > \"" + folder + "/kit.pdf\"");
  Request r = post(R"({"name":"kit"})");
  ApiResult a = apiPdf(r);
  ASSERT_FALSE(a.error) << *a.error;
  EXPECT_EQ(a.value, nlohmann::json({{"path", folder + "/kit (2).pdf"}}).dump());
  EXPECT_EQ(slurp(folder + "/kit.pdf"), "theirs\n");
  EXPECT_EQ(fs::file_size(folder + "/kit (2).pdf"), 900u);
  std::string seen = slurp(home.path + "/seen.txt");  // while the browser printed
  EXPECT_TRUE(seen.starts_with("~") && seen.ends_with(".part.pdf\n") &&
              seen.find('\n') == seen.size() - 1)
      << seen;
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"kit (2).pdf", "kit.pdf"}));
}

TEST(ApiPdf, TheBusyCounterIsRaisedWhilePrintingAndLoweredOnEveryWay) {
  Home home;
  // The browser waits until the test has looked at the counter.
  home.browser("while [ ! -e " + home.path + "/go ]; do sleep 0.01; done\n" + Home::writes(600));
  std::atomic<bool> done{false};
  std::thread t([&] {
    Request r = post(R"({"name":"n","data":{}})");
    EXPECT_FALSE(apiPdf(r).error);
    done = true;
  });
  for (int i = 0; i < 500 && !fs::exists(home.path + "/args.txt"); ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(busy());
  std::ofstream(home.path + "/go");
  t.join();
  EXPECT_FALSE(busy());

  // Failures: bad bodies (the counter never raised), a browser that fails, no browser.
  for (const char* body : {"", "{", "[1]", R"({"name":5})", R"({"parts":"x"})"}) {
    Request r = post(body);
    EXPECT_EQ(apiPdf(r).error, kBadBody) << body;
    EXPECT_FALSE(busy());
  }
  home.browser("exit 1");
  Request r = post("{}");
  EXPECT_EQ(apiPdf(r).error, kPdfFailed);
  EXPECT_FALSE(busy());
  ::setenv("HUNT_BROWSER", "/no/such/browser", 1);
  reloadSeams();
  Request r2 = post("{}");
  EXPECT_EQ(apiPdf(r2).error, kPdfNoBrowser);
  EXPECT_FALSE(busy());
}

TEST(ApiPdf, TwoAtOnceGetTheirOwnNamesProfilesAndFiles) {
  Home home;
  // Each run waits until both have started, so they surely overlap. The marks stay: a run
  // that removed its own could leave the other waiting for ever.
  home.browser("touch \"$out.started\"\nwhile [ $(ls " + home.docs() +
               "/'dod ev ivadid'/*.started | wc -l) -lt 2 ]; do sleep 0.01; done\n"
               "for a in \"$@\"; do echo \"$a\"; done | grep user-data-dir > \"$out\"\n" +
               "head -c 600 /dev/zero >> \"$out\"");
  ApiResult results[2];
  std::thread a([&] {
    Request r = post(R"({"name":"same"})");
    results[0] = apiPdf(r);
  });
  std::thread b([&] {
    Request r = post(R"({"name":"same"})");
    results[1] = apiPdf(r);
  });
  a.join();
  b.join();
  ASSERT_FALSE(results[0].error);
  ASSERT_FALSE(results[1].error);
  std::string folder = home.docs() + "/dod ev ivadid/";
  std::string one = slurp(folder + "same.pdf"), two = slurp(folder + "same (2).pdf");
  ASSERT_GT(one.size(), 600u);
  ASSERT_GT(two.size(), 600u);
  EXPECT_NE(one.substr(0, one.find('\n')), two.substr(0, two.find('\n'))) << "profile folders";
  EXPECT_NE(results[0].value, results[1].value);
}

// The watchdog would end a silent process; a PDF in the making keeps it alive.
void silentWhilePrinting() {
  Home home;
  home.browser("sleep 0.6\n" + Home::writes(600));
  // The watchdog starts once the PDF is under way: the process has been silent since it
  // began, so a watchdog that started earlier could end it before the PDF did begin. It
  // looks every 100 ms, several times while the PDF is made, and the line after the PDF
  // is written well before its first look once the PDF is done.
  std::thread([] {
    while (!busy()) std::this_thread::sleep_for(1ms);
    watchLoop(100ms, 50ms);
  }).detach();
  Request r = post("{}");
  ApiResult a = apiPdf(r);
  std::fprintf(stderr, a.error ? "failed\n" : "printed while silent\n");
  std::this_thread::sleep_for(2s);
  std::fprintf(stderr, "not ended after printing\n");
  std::exit(3);
}

TEST(ApiPdfDeathTest, TheWatchdogWaitsForThePdf) {
  EXPECT_EXIT(silentWhilePrinting(), ::testing::ExitedWithCode(0), "printed while silent\n$");
}

}  // namespace
}  // namespace hunt
