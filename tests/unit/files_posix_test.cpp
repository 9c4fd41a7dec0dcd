// The POSIX side of the file helpers: fixed modes whatever the umask, links never followed
// out of the folder, pipes never waited on, and the local time zone from TZ.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "host/clock.h"
#include "store/files.h"
#include "support.h"

namespace hunt {
namespace {
namespace fs = std::filesystem;
using test::slurp;
using test::TempFolder;

int modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(WriteFileSafe, FixedModesWhateverTheUmask) {
  TempFolder d;
  mode_t old = ::umask(077);  // modes must not depend on the umask
  std::string path = d.path + "/a/b/prefs.json";
  ASSERT_EQ(writeFileSafe(path, "first"), std::nullopt);
  ASSERT_EQ(writeFileSafe(path, "second, longer"), std::nullopt);
  ::umask(old);
  EXPECT_EQ(modeOf(path), 0644);
  EXPECT_EQ(modeOf(d.path + "/a"), 0755);
  EXPECT_EQ(modeOf(d.path + "/a/b"), 0755);
}

TEST(FreePath, ADanglingLinkIsTaken) {
  TempFolder d;
  // Writing there would follow the link out of the folder.
  fs::create_symlink("/nonexistent/target", d.path + "/L.pdf");
  EXPECT_EQ(freePath(d.path, "L", ".pdf"), d.path + "/L (2).pdf");
}

TEST(CreateFile, NeverFollowsALinkAndHasMode0644) {
  TempFolder d;
  mode_t old = ::umask(077);
  EXPECT_EQ(createFile(d.path + "/new.hunt", "{}"), CreateStatus::ok);
  ::umask(old);
  EXPECT_EQ(modeOf(d.path + "/new.hunt"), 0644);
  fs::create_symlink(d.path + "/outside", d.path + "/link.hunt");
  EXPECT_EQ(createFile(d.path + "/link.hunt", "x"), CreateStatus::exists);
  EXPECT_FALSE(fs::exists(d.path + "/outside"));
}

TEST(ReadFile, NeverWaitsOnAPipe) {
  TempFolder d;
  std::string got;
  ASSERT_EQ(::mkfifo((d.path + "/pipe.json").c_str(), 0644), 0);
  EXPECT_FALSE(readFile(d.path + "/pipe.json", got));  // must not wait for a writer
}

TEST(Rfc3339, LocalTimeCarriesTheZoneOffset) {
  std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
  bool had = std::getenv("TZ") != nullptr;
  ::setenv("TZ", "IST-2", 1);
  ::tzset();
  EXPECT_EQ(localRFC3339(1700000000, 250000000), "2023-11-15T00:13:20.25+02:00");
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  EXPECT_EQ(localRFC3339(1700000000, 0), "2023-11-14T22:13:20Z");
  if (had)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace hunt
