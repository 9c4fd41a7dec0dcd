// Start-up benchmark: over 20 runs, the time from starting the executable to the first 200
// answer of GET / from that very process (the server tests' starter); then the resident memory of
// an idle process and the CPU time it uses over 10 seconds of idling (two watchdog ticks). Prints
// figures; asserts nothing.
//
//   build/startup_bench [path/to/tovrel-hunt]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

using Clock = std::chrono::steady_clock;
using hunt::test::Hunt;

// The program as the server tests start it (tests/server/harness.h): temporary folders, a
// free port, and only answers that carry its own instance value count. Windows and the
// opener do nothing, so no other process runs during the start.
Hunt::Options options() {
  return {.env = {{"HUNT_BROWSER", "/bin/true"}, {"HUNT_OPENER", "/bin/true"}}, .waitReady = false};
}

long statusKB(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return -1;
}

long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> f; ++i) {
    if (i == 14) utime = std::atol(f.c_str());
    if (i == 15) stime = std::atol(f.c_str());
  }
  return utime + stime;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) ::setenv("HUNT_EXE", argv[1], 1);
  std::vector<double> ms;
  for (int i = 0; i < 20; ++i) {
    Hunt h(options());
    // Bounded polling: the port lies outside the ephemeral range, and 5 s is far beyond
    // any start this benchmark cares about.
    bool up = false;
    while (!up && Clock::now() - h.started() < std::chrono::seconds(5))
      up = h.ownAnswer().has_value();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - h.started()).count());
    if (!up) std::printf("run %d: no answer within 5 s\n", i);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("start to first 200 of GET / (20 runs): median %.2f ms, min %.2f ms, max %.2f ms\n",
              ms[ms.size() / 2], ms.front(), ms.back());

  Hunt h(options());
  if (!h.waitOwnAnswer()) {
    std::printf("the program did not answer\n");
    return 1;
  }
  pid_t pid = h.pid();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long before = cpuTicks(pid);
  std::printf("idle resident memory: %ld kB (peak %ld kB)\n", statusKB(pid, "VmRSS"),
              statusKB(pid, "VmHWM"));
  std::this_thread::sleep_for(std::chrono::seconds(10));
  std::printf("CPU used over 10 s of idling: %ld clock ticks (of %ld per second)\n",
              cpuTicks(pid) - before, sysconf(_SC_CLK_TCK));
  return 0;
}
