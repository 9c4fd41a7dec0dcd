// POSIX form of the child-process runner. Each child starts in a session of its own, which
// makes it the leader of a new process group; killing the group (kill with a negative pid)
// reaches every helper it started unless one has left the session on purpose.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "host/runner.h"
#include "host/task.h"

extern char** environ;

namespace hunt {
namespace {

// Starts the process; its pid, or -1 when it could not be started.
pid_t spawnProcess(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return -1;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  // The started program's chatter (a browser logs plenty) stays out of the terminal that
  // shows this program's one address line.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, argv[0], &files, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : -1;
}

int exitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool startDetached(const std::vector<std::string>& args, Show) {
  pid_t pid = spawnProcess(args);
  if (pid < 0) return false;
  // The waiter reaps the child when it ends. Without one, the ended child stays in the
  // process table until the program ends: a small cost, and the child did start.
  (void)startTask([pid] { ::waitpid(pid, nullptr, 0); });
  return true;
}

RunResult runProcess(const std::vector<std::string>& args,
                     std::optional<std::chrono::milliseconds> deadline) {
  RunResult r;
  pid_t pid = spawnProcess(args);
  if (pid < 0) return r;
  r.started = true;
  int status = 0;
  if (!deadline) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exitCode = exitCodeOf(status);
    return r;
  }
  // Polled rather than signalled: a few milliseconds of delay do not matter next to a
  // browser run, and no signal handler of the whole process is needed.
  auto end = std::chrono::steady_clock::now() + *deadline;
  for (;;) {
    pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      r.exitCode = exitCodeOf(status);
      return r;
    }
    if (got < 0 && errno != EINTR) return r;
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The group id is the leader's pid; it stays reserved while the unreaped leader exists,
  // so the kill cannot reach an unrelated process.
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.timedOut = true;
  return r;
}

}  // namespace hunt
