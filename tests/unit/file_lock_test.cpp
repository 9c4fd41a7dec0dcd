// The lock file that copies of the program take in turns. Two holders in one process
// exclude each other as two processes do (the lock belongs to the open file, not to the
// process), so the rules can be shown here on both systems.
#include "host/file_lock.h"

#include <gtest/gtest.h>

#include <optional>

#include "host/disk.h"
#include "support.h"

namespace hunt {
namespace {

using namespace std::chrono_literals;

TEST(FileLock, OneHolderAtATimeAndTheWaitIsBounded) {
  test::TempFolder dir;
  std::string path = joinPath(dir.path, "prefs.json.lock");
  std::optional<FileLock> first(std::in_place, path, 0ms);
  ASSERT_TRUE(first->held()) << first->error();
  {
    FileLock second(path, 50ms);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), "");  // the wait ran out; nothing failed
  }
  first.reset();
  FileLock third(path, 0ms);
  EXPECT_TRUE(third.held()) << third.error();
}

TEST(FileLock, AFolderThatIsMissingGivesTheSystemsText) {
  test::TempFolder dir;
  std::string path = joinPath(joinPath(dir.path, "missing"), "x.lock");
  FileLock lock(path, 0ms);
  EXPECT_FALSE(lock.held());
  EXPECT_NE(lock.error().find("x.lock"), std::string::npos) << lock.error();
}

}  // namespace
}  // namespace hunt
