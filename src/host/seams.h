// The test seams: the environment variables through which tests, and only tests, change
// what the program does. Each is read once, on first use, and nothing else in the program
// reads the environment for them. A person's program never has any of them set, so every
// one of them is empty (or 0, or 1) there and the program does what it was built to do.
//
//   HUNT_PORT        the loopback port instead of the fixed one, so a test never meets a
//                    copy that a person (or another test) runs
//   HUNT_BROWSER     the browser started for windows and PDF printing, instead of the
//                    search for one (tests put a recorder script or Chromium here)
//   HUNT_OPENER      the command that opens links, files and folders, instead of the
//                    desktop's own (xdg-open and the file manager, or the shell on Windows)
//   HUNT_TIME_SCALE  a factor above 0 and at most 1 for every time limit (time_limits.h)
//   HUNT_SITE        the maker's site address instead of the build's (a local stand-in)
//   HUNT_SITE_CA     a certificate file trusted besides the system's, for that stand-in
//   HUNT_INSTANCE    a value echoed in the X-Hunt-Instance header of every answer, so a
//                    test knows that the program answering at its port is the one it
//                    started and not another test's
//
// Besides these, unit tests may set the steady clock that expiring records read
// (setTestClock): a seam of the process, not of the environment.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace hunt {

struct Seams {
  int port = 0;  // 0: the fixed port
  std::string browser;
  std::string opener;
  double timeScale = 1.0;
  std::string site;
  std::string siteCA;
  std::string instance;
};

// The seams of this process, read from its environment on the first call.
Seams seams();

// Reads the environment again: for unit tests that change it in their own process.
void reloadSeams();

// The port that HUNT_PORT holds: a whole number from 1 to 65535, else 0.
int portFrom(const std::string& text);

// The factor that HUNT_TIME_SCALE holds: a decimal number above 0 and at most 1 ("0.1"
// makes every limit a tenth). Anything else (unset, empty, not wholly a number, zero,
// negative, above 1) gives 1, so a stray value can never lengthen or remove a limit.
double timeScaleFrom(const std::string& text);

// The steady clock as records that expire read it: the system's, or the one a unit test
// set. nullptr gives the system's back.
using TestClock = std::function<std::chrono::steady_clock::time_point()>;
void setTestClock(TestClock clock);
std::chrono::steady_clock::time_point steadyNow();

}  // namespace hunt
