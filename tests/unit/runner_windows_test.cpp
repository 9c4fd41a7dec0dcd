// The Windows child-process runner: exit codes, programs that cannot start, Hebrew
// arguments arriving whole, and the deadline that must end a hung program together with
// every process it started (the Job object).
//
// The children are this test program itself, started with HUNT_RUNNER_ROLE set: before
// GoogleTest runs, a static object looks at the role and plays it instead.
#include <gtest/gtest.h>
// shellapi.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "host/desktop.h"
#include "host/runner.h"
#include "host/win32.h"
#include "support.h"

namespace hunt {
namespace {

using namespace std::chrono_literals;

std::string selfPath() {
  wchar_t buf[32768];
  DWORD n = ::GetModuleFileNameW(nullptr, buf, 32768);
  return win::narrow(std::wstring_view(buf, n));
}

void writeText(const std::string& path, const std::string& text) {
  createNewFile(path, text, true);
}

// The roles: "exit N" ends with code N; "echo FILE ARG" writes ARG to FILE; "sleep" sleeps a
// minute; "parent FILE" starts a sleeping child of its own, writes its id to FILE, sleeps;
// "record" writes its arguments, one a line, to a new file in the folder HUNT_RECORD_DIR
// (the smoke test under wine makes it the program's opener, to see what it opens); "box
// TEXT" shows the program's message box with TEXT (the smoke test photographs it).
struct Role {
  Role() {
    std::string role = win::env("HUNT_RUNNER_ROLE");
    if (role.empty()) return;
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    auto arg = [&](int i) { return i < argc ? win::narrow(argv[i]) : std::string(); };
    if (role == "exit") ::ExitProcess(static_cast<UINT>(std::stoi(arg(1))));
    if (role == "echo") writeText(arg(1), arg(2));
    if (role == "box") messageBox(arg(1));
    if (role == "record") {
      std::string lines;
      for (int i = 1; i < argc; ++i) lines += arg(i) + "\n";
      // Written beside the folder and renamed in, so that a reader polling the folder never
      // sees the record created but not yet written.
      std::string dir = win::env("HUNT_RECORD_DIR");
      std::string id = std::to_string(::GetCurrentProcessId());
      writeText(dir + ".part-" + id, lines);
      replaceFile(dir + ".part-" + id, joinPath(dir, id));
    }
    if (role == "parent") {
      ::SetEnvironmentVariableW(L"HUNT_RUNNER_ROLE", L"sleep");
      STARTUPINFOW si{};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi{};
      std::wstring self = win::wide(selfPath());
      std::wstring cmd = L"child";
      if (::CreateProcessW(self.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &si, &pi))
        writeText(arg(1), std::to_string(pi.dwProcessId));
    }
    if (role == "sleep" || role == "parent") ::Sleep(60000);
    ::ExitProcess(0);
  }
} role;

class WindowsRunner : public ::testing::Test {
 protected:
  RunResult run(const std::string& roleName, std::vector<std::string> rest,
                std::optional<std::chrono::milliseconds> deadline) {
    test::ScopedEnv env("HUNT_RUNNER_ROLE", roleName.c_str());
    rest.insert(rest.begin(), selfPath());
    return runProcess(rest, deadline);
  }
  test::TempFolder dir{"runner"};
};

TEST_F(WindowsRunner, ReportsHowTheProgramEnded) {
  for (auto deadline : {std::optional<std::chrono::milliseconds>{}, std::optional{20000ms}}) {
    RunResult r = run("exit", {"3"}, deadline);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3);
    r = run("exit", {"0"}, deadline);
    EXPECT_EQ(r.exitCode, 0);
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"C:\\nonexistent\\program.exe"},
        {"no-such-program-here"},
        {""},
        {}}) {
    RunResult r = runProcess(args, 1000ms);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.exitCode, -1);
  }
}

TEST_F(WindowsRunner, ArgumentsArriveWhole) {
  std::string out = dir / "ארגומנט.txt";
  std::string arg = "C:\\Users\\דנה כהן\\ציד \"אוצרות\" 🧭\\";
  RunResult r = run("echo", {out, arg}, 20000ms);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(test::slurp(out), arg);
}

TEST_F(WindowsRunner, DeadlineKillsTheProgramAndWhatItStarted) {
  std::string pidFile = dir / "child.pid";
  auto t0 = std::chrono::steady_clock::now();
  RunResult r = run("parent", {pidFile}, 6000ms);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 20s);
  std::string pid = test::slurp(pidFile);
  ASSERT_FALSE(pid.empty());
  HANDLE child = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid)));
  if (child) {
    EXPECT_EQ(::WaitForSingleObject(child, 5000), WAIT_OBJECT_0) << "the child still runs";
    ::CloseHandle(child);
  }
}

TEST_F(WindowsRunner, DetachedStartReturnsAtOnce) {
  test::ScopedEnv env("HUNT_RUNNER_ROLE", "exit");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(startDetached({selfPath(), "0"}));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  EXPECT_FALSE(startDetached({"C:\\nonexistent\\program.exe"}));
}

// What the recorder wrote for one start: its arguments, one a line; "" when it has not
// written within a minute (a start under wine on a loaded machine can take many seconds).
std::string recorded(const std::string& folder) {
  for (int i = 0; i < 600; ++i) {
    std::vector<FolderEntry> files = listFolder(folder);
    if (!files.empty()) return test::slurp(joinPath(folder, files[0].name));
    std::this_thread::sleep_for(100ms);
  }
  return {};
}

// A program window: the browser (here the recorder, standing in for Edge) in app mode with
// the window's address, size and profile; without a browser the address goes to the
// default browser (the opener), and a file is shown selected through the opener too.
TEST(WindowsDesktop, ProgramWindowsAndShellRequests) {
  test::TempFolder local("local");
  struct Case {
    std::string browser;  // "" : none
    std::function<void()> act;
    std::string want;
  } cases[] = {
      {selfPath(), [] { EXPECT_TRUE(openApp("http://127.0.0.1:9/", 1400, 900, true)); },
       "--app=http://127.0.0.1:9/\n--user-data-dir=" + joinPath(local / "TovrelHunt", "window") +
           "\n--no-first-run\n--no-default-browser-check\n--disable-features=Translate\n"
           "--autoplay-policy=no-user-gesture-required\n--window-size=1400,900\n"},
      {"", [] { EXPECT_FALSE(openApp("http://127.0.0.1:9/x", 800, 600, true)); },
       "http://127.0.0.1:9/x\n"},
      {"", [] { selectInFolder("C:\\users\\דנה\\ציד.hunt"); },
       "--select\nC:\\users\\דנה\\ציד.hunt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    test::TempFolder rec("rec");
    std::string noBrowser = rec / "no-such-browser.exe";
    test::ScopedEnv env(
        {{"HUNT_RUNNER_ROLE", "record"},
         {"HUNT_RECORD_DIR", rec.path.c_str()},
         {"LocalAppData", local.path.c_str()},
         {"HUNT_BROWSER", c.browser.empty() ? noBrowser.c_str() : c.browser.c_str()},
         {"HUNT_OPENER", selfPath().c_str()}});
    c.act();
    EXPECT_EQ(recorded(rec.path), c.want);
  }
}

}  // namespace
}  // namespace hunt
