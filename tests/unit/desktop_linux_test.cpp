// The Linux folders: XDG variables first, then the home folder, then the temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/desktop.h"
#include "support.h"

namespace hunt {
namespace {

namespace fs = std::filesystem;

using Env = test::ScopedEnv;

// Checks how the Linux folders, the browser path and file addresses are worked out, by setting the
// environment and comparing the returned text. Each Env holds its variables for one block or loop
// pass, with nullptr for an unset one, and the calls under test are made while it is alive. The
// documents test also needs real files, so it builds a small home folder first and removes it at
// the end.
TEST(Folders, SettingsAndLocalData) {
  // A relative or empty XDG value counts as unset, so the third case gives the same folders as the
  // second. TMPDIR matters only without HOME, and /tmp is used when both are missing.
  struct Case {
    const char *xdgConfig, *xdgData, *home, *tmp;
    std::string config, local;
  } cases[] = {
      {"/x/conf", "/x/data", "/home/a", nullptr, "/x/conf/TovrelHunt", "/x/data/TovrelHunt"},
      {nullptr, nullptr, "/home/a", nullptr, "/home/a/.config/TovrelHunt",
       "/home/a/.local/share/TovrelHunt"},
      {"relative", "", "/home/a", nullptr, "/home/a/.config/TovrelHunt",
       "/home/a/.local/share/TovrelHunt"},
      {nullptr, nullptr, nullptr, nullptr, "/tmp/TovrelHunt", "/tmp/TovrelHunt"},
      {nullptr, nullptr, nullptr, "/var/tmp", "/var/tmp/TovrelHunt", "/var/tmp/TovrelHunt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    // All four variables are set in every case, so values from the machine running the test cannot
    // leak in.
    Env env({{"XDG_CONFIG_HOME", c.xdgConfig},
             {"XDG_DATA_HOME", c.xdgData},
             {"HOME", c.home},
             {"TMPDIR", c.tmp}});
    EXPECT_EQ(configDir(), c.config);
    EXPECT_EQ(localDir(), c.local);
  }
}

TEST(Folders, DocumentsFromEnvironmentUserDirsOrHome) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  std::string home = fs::temp_directory_path() / ("hunt-docs-" + std::to_string(::getpid()));
  fs::create_directories(home + "/cfg");
  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before documentsDir looks for it.
  std::ofstream(home + "/cfg/user-dirs.dirs")
      << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/מסמכים\"\n";
  {
    Env env({{"XDG_DOCUMENTS_DIR", "/docs/here"}, {"HOME", home.c_str()}});
    EXPECT_EQ(documentsDir(), "/docs/here");
  }
  {
    Env env({{"XDG_DOCUMENTS_DIR", nullptr},
             {"HOME", home.c_str()},
             {"XDG_CONFIG_HOME", (home + "/cfg").c_str()}});
    // The comment and the desktop entry are passed over, and $HOME in the value is replaced by the
    // home folder.
    EXPECT_EQ(documentsDir(), home + "/מסמכים");
    // The output folder is made, with its missing parents, mode 0755.
    std::string out = outputDir();
    EXPECT_EQ(out, home + "/מסמכים/dod ev ivadid");
    struct stat st;
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
  }
  {
    // /none holds no user-dirs.dirs, which leaves the Documents folder under home.
    Env env({{"XDG_DOCUMENTS_DIR", nullptr}, {"HOME", home.c_str()}, {"XDG_CONFIG_HOME", "/none"}});
    EXPECT_EQ(documentsDir(), home + "/Documents");
  }
  {
    Env env({{"XDG_DOCUMENTS_DIR", nullptr}, {"HOME", nullptr}});
    EXPECT_EQ(documentsDir(), "Documents");
  }
  fs::remove_all(home);
}

TEST(Browser, OverrideAndAbsence) {
  {
    Env env({{"HUNT_BROWSER", "/bin/sh"}, {"PATH", "/usr/bin"}});
    EXPECT_EQ(edgePath(), "/bin/sh");
  }
  {
    // A browser named by the variable but missing gives an empty path; the search does not go on
    // to PATH.
    Env env({{"HUNT_BROWSER", "/no/such/browser"}, {"PATH", "/usr/bin"}});
    EXPECT_EQ(edgePath(), "");
  }
  {
    Env env({{"HUNT_BROWSER", nullptr}, {"PATH", "/nonexistent"}});
    EXPECT_EQ(edgePath(), "");
  }
}

// Showing a file selected names it by a file: address; every name must name its own file.
TEST(FileURL, EncodesEverythingButPlainPathCharacters) {
  // Left as they are, # would start a fragment, ? a query and % an escape. Letters outside ASCII
  // are encoded byte by byte, so the two UTF-8 bytes D7 A9 become %D7%A9.
  struct Case {
    std::string path, url;
  } cases[] = {
      {"/home/a/b-c_d.e~f.hunt", "file:///home/a/b-c_d.e~f.hunt"},
      {"/d/#1 100%.hunt", "file:///d/%231%20100%25.hunt"},
      {"/d/a?b&c=d'e\".html", "file:///d/a%3Fb%26c%3Dd%27e%22.html"},
      {"/d/\xd7\xa9.hunt", "file:///d/%D7%A9.hunt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fileURL(c.path), c.url);
  }
}

}  // namespace
}  // namespace hunt
