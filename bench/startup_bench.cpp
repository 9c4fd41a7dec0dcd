// Start-up benchmark: over 20 runs, the time from starting the executable to the first 200
// answer of GET /; then the resident memory of an idle process and the CPU time it uses
// over 10 seconds of idling (two watchdog ticks). Prints figures; asserts nothing.
//
//   build/startup_bench [path/to/tovrel-hunt]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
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

namespace {

using Clock = std::chrono::steady_clock;

pid_t start(const std::string& exe, int port, const std::string& dir) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                  "HOME=" + dir,
                                  "XDG_CONFIG_HOME=" + dir + "/c",
                                  "XDG_DATA_HOME=" + dir + "/d",
                                  "HUNT_BROWSER=/bin/true",
                                  "HUNT_OPENER=/bin/true",
                                  "HUNT_PORT=" + std::to_string(port)};
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = exe;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data());
  return pid;
}

// One GET / ; true on a 200 answer.
bool getRoot(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    std::string req = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                      "\r\nConnection: close\r\n\r\n";
    send(fd, req.data(), req.size(), 0);
    char buf[64];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    ok = n >= 12 && std::string(buf, 12) == "HTTP/1.1 200";
  }
  close(fd);
  return ok;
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

void stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string exe = argc > 1 ? argv[1] : "build/tovrel-hunt";
  char tmpl[] = "/tmp/hunt-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::vector<double> ms;
  for (int i = 0; i < 20; ++i) {
    int port = 31000 + i;
    auto t0 = Clock::now();
    pid_t pid = start(exe, port, dir);
    // Bounded polling: the port lies outside the ephemeral range, and 5 s is far beyond
    // any start this benchmark cares about.
    bool up = false;
    while (!up && Clock::now() - t0 < std::chrono::seconds(5)) up = getRoot(port);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    stop(pid);
    if (!up) std::printf("run %d: no answer within 5 s\n", i);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("start to first 200 of GET / (20 runs): median %.2f ms, min %.2f ms, max %.2f ms\n",
              ms[ms.size() / 2], ms.front(), ms.back());

  pid_t pid = start(exe, 31100, dir);
  while (!getRoot(31100)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long before = cpuTicks(pid);
  std::printf("idle resident memory: %ld kB (peak %ld kB)\n", statusKB(pid, "VmRSS"),
              statusKB(pid, "VmHWM"));
  std::this_thread::sleep_for(std::chrono::seconds(10));
  std::printf("CPU used over 10 s of idling: %ld clock ticks (of %ld per second)\n",
              cpuTicks(pid) - before, sysconf(_SC_CLK_TCK));
  stop(pid);
  std::string rm = "rm -rf " + dir;
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
