// Background tasks: a task runs, a task that throws leaves the program running, and a system
// that cannot make a thread gets a plain "no" instead of an ended program.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "host/task.h"

namespace hunt {
namespace {

bool waitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 500 && !flag; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return flag;
}

TEST(Task, RunsAndOutlivesAThrowingTask) {
  std::atomic<bool> thrown{false}, ran{false};
  ASSERT_TRUE(startTask([&] {
    thrown = true;
    throw std::runtime_error("lost");
  }));
  ASSERT_TRUE(waitFor(thrown));
  ASSERT_TRUE(startTask([&] { ran = true; }));
  EXPECT_TRUE(waitFor(ran));
}

// Bytes of address space the process holds now.
long addressSpace() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  return pages * ::sysconf(_SC_PAGESIZE);
}

// With the address space capped just above what the process holds, no thread stack fits.
// The check runs in a child process so the cap never reaches the test program.
TEST(Task, NoThreadIsAnAnswerNotAnEnd) {
#ifdef HUNT_SANITIZED
  GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // glibc keeps the stacks of ended threads for reuse; asking for a larger stack than any
    // kept one makes the next thread need fresh address space.
    pthread_attr_t big;
    if (::pthread_attr_init(&big) != 0 || ::pthread_attr_setstacksize(&big, 64 << 20) != 0 ||
        ::pthread_setattr_default_np(&big) != 0)
      ::_exit(4);
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(addressSpace() + (1 << 20));
    if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(3);
    std::atomic<bool> ran{false};
    bool started = startTask([&] { ran = true; });
    ::_exit(started ? 1 : ran ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace hunt
