// The Windows folders and browser search: AppData and LocalAppData with the temporary folder
// as fallback, the known Documents folder, and Edge found under the three install roots in
// their order.
#include <gtest/gtest.h>

#include "host/desktop.h"
#include "host/win32.h"
#include "support.h"

namespace hunt {
namespace {
using test::ScopedEnv;
using test::TempFolder;

TEST(WindowsFolders, SettingsAndLocalData) {
  {
    ScopedEnv env({{"AppData", "C:\\Users\\דנה\\AppData\\Roaming"},
                   {"LocalAppData", "C:\\Users\\דנה\\AppData\\Local"}});
    EXPECT_EQ(configDir(), "C:\\Users\\דנה\\AppData\\Roaming\\TovrelHunt");
    EXPECT_EQ(localDir(), "C:\\Users\\דנה\\AppData\\Local\\TovrelHunt");
  }
  {
    ScopedEnv env({{"AppData", nullptr}, {"LocalAppData", nullptr}, {"TMP", "C:\\Temp\\x"}});
    EXPECT_EQ(configDir(), "C:\\Temp\\x\\TovrelHunt");
    EXPECT_EQ(localDir(), "C:\\Temp\\x\\TovrelHunt");
  }
}

TEST(WindowsFolders, DocumentsIsTheKnownFolderAndOutputIsMadeInIt) {
  // The known folder does not follow USERPROFILE; the fallback is only for when it fails.
  ScopedEnv env("USERPROFILE", "C:\\nowhere");
  std::string docs = documentsDir();
  ASSERT_FALSE(docs.empty());
  EXPECT_EQ(docs.find("C:\\nowhere"), std::string::npos);
  DWORD attrs = ::GetFileAttributesW(win::wide(docs).c_str());
  ASSERT_NE(attrs, INVALID_FILE_ATTRIBUTES) << docs;
  EXPECT_TRUE(attrs & FILE_ATTRIBUTE_DIRECTORY);
  std::string out = outputDir();
  EXPECT_EQ(out, docs + "\\dod ev ivadid");
  attrs = ::GetFileAttributesW(win::wide(out).c_str());
  ASSERT_NE(attrs, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(WindowsBrowser, EdgeUnderEachInstallRootInOrder) {
  TempFolder x86("x86"), x64("x64"), user("user");
  auto install = [](const TempFolder& root) {
    std::string dir = joinPath(root.path, "Microsoft\\Edge\\Application");
    makeDirs(dir);
    test::touch(joinPath(dir, "msedge.exe"));
    return joinPath(dir, "msedge.exe");
  };
  const char* px86 = x86.path.c_str();
  const char* px64 = x64.path.c_str();
  const char* puser = user.path.c_str();
  ScopedEnv base("HUNT_BROWSER", nullptr);
  {
    ScopedEnv env({{"ProgramFiles(x86)", px86}, {"ProgramFiles", px64}, {"LocalAppData", puser}});
    EXPECT_EQ(edgePath(), "");
    std::string perUser = install(user);
    EXPECT_EQ(edgePath(), perUser);
    std::string machine64 = install(x64);
    EXPECT_EQ(edgePath(), machine64);
    std::string machine32 = install(x86);
    EXPECT_EQ(edgePath(), machine32);
  }
  {
    // An unset or empty variable is skipped.
    ScopedEnv env({{"ProgramFiles(x86)", nullptr}, {"ProgramFiles", ""}, {"LocalAppData", puser}});
    EXPECT_EQ(edgePath(), joinPath(user.path, "Microsoft\\Edge\\Application\\msedge.exe"));
  }
  {
    ScopedEnv env("HUNT_BROWSER", "C:\\no\\such\\browser.exe");
    EXPECT_EQ(edgePath(), "");
  }
}

}  // namespace
}  // namespace hunt
