// The child-process runner: exit codes, programs that cannot start, and the deadline that
// must end a hung program together with every process it started.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/runner.h"

namespace hunt {
namespace {

using namespace std::chrono_literals;

TEST(Runner, ReportsHowTheProgramEnded) {
  struct Case {
    std::vector<std::string> args;
    bool started;
    int exitCode;
  } cases[] = {
      {{"sh", "-c", "exit 0"}, true, 0},
      {{"sh", "-c", "exit 3"}, true, 3},
      {{"sh", "-c", "kill -9 $$"}, true, -1},
      {{"/nonexistent/program"}, false, -1},
      {{""}, false, -1},
      {{}, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
    for (auto deadline : {std::optional<std::chrono::milliseconds>{}, std::optional{5000ms}}) {
      RunResult r = runProcess(c.args, deadline);
      EXPECT_EQ(r.started, c.started);
      EXPECT_FALSE(r.timedOut);
      EXPECT_EQ(r.exitCode, c.exitCode);
    }
  }
}

// A hung program and the helper it started are both gone when runProcess returns.
TEST(Runner, DeadlineKillsTheWholeGroup) {
  auto dir = std::filesystem::temp_directory_path() / ("runner-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string pidFile = (dir / "helper.pid").string();
  auto t0 = std::chrono::steady_clock::now();
  RunResult r = runProcess({"sh", "-c", "sleep 60 & echo $! > '" + pidFile + "'; sleep 60"}, 300ms);
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_LT(took, 5s);
  std::ifstream in(pidFile);
  pid_t helper = 0;
  ASSERT_TRUE(in >> helper);
  // The helper was killed; it may linger briefly as a zombie of init, never as a sleeper.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    std::ifstream stat("/proc/" + std::to_string(helper) + "/stat");
    std::string pid, name, state;
    gone = !(stat >> pid >> name >> state) || state == "Z";
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone);
  std::filesystem::remove_all(dir);
}

TEST(Runner, DetachedStartReturnsAtOnce) {
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(startDetached({"sleep", "1"}));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
  EXPECT_FALSE(startDetached({"/nonexistent/program"}));
}

}  // namespace
}  // namespace hunt
