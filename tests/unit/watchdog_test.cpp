// The watchdog ends a silent process, but never while a long operation is counted. Each case
// runs in a child process (a death test), since the watchdog ends the whole process.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "host/process.h"

namespace hunt {
namespace {

using namespace std::chrono_literals;

void silentWhileBusyThenFree() {
  setBusy(1);
  std::thread([] { watchLoop(10ms, 50ms); }).detach();
  std::this_thread::sleep_for(400ms);
  std::fprintf(stderr, "still alive while busy\n");
  setBusy(-1);
  std::this_thread::sleep_for(2s);
  std::fprintf(stderr, "not ended after the operation\n");
  std::exit(3);
}

void contactKeepsItAlive() {
  std::thread([] { watchLoop(10ms, 200ms); }).detach();
  for (int i = 0; i < 30; ++i) {
    seen();
    std::this_thread::sleep_for(20ms);
  }
  std::fprintf(stderr, "kept alive by contact\n");
  std::this_thread::sleep_for(2s);
  std::exit(3);
}

TEST(WatchdogDeathTest, WaitsForLongOperations) {
  EXPECT_EXIT(silentWhileBusyThenFree(), ::testing::ExitedWithCode(0), "still alive while busy\n$");
}

TEST(WatchdogDeathTest, ContactPostponesTheEnd) {
  EXPECT_EXIT(contactKeepsItAlive(), ::testing::ExitedWithCode(0), "kept alive by contact\n$");
}

}  // namespace
}  // namespace hunt
