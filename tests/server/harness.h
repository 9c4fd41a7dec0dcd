// Test harness for server tests: starts the real executable on a loopback port of its own,
// with temporary settings, data and Documents folders, and with the browser and the opener
// replaced by a recorder script that writes down each call's arguments.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace hunt::test {

// The answer body of an API call whose request body could not be read.
inline const std::string kBad = "{\"error\":\"המידע שנשלח לא תקין\"}\n";

struct Answer {
  int status = 0;  // 0 when no answer came
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string header(const std::string& name) const;
};

// The "path" member of an answer's JSON body ("" when it has none); throws when the body
// is not JSON.
std::string pathOf(const Answer& a);

// A connected loopback socket, or -1.
int connectTo(int port);

// Sends raw bytes to 127.0.0.1:port and reads until the server closes or the timeout.
std::string rawExchange(int port, const std::string& bytes,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
Answer parseAnswer(const std::string& raw);

// A loopback port that is free now, outside the ephemeral range.
int freePort();

// A temporary folder laid out as the program's home: settings, data, Documents and record
// folders, and the recorder scripts that stand in for the browser and the opener. Removed
// with its content when the object goes.
struct TempDir : TempFolder {
  TempDir();
};

class Hunt {
 public:
  struct Options {
    int port = 0;                            // 0: a free port
    std::map<std::string, std::string> env;  // added to / overriding the defaults
    bool waitReady = true;                   // wait until its GET / answers
    const TempDir* home = nullptr;           // share folders with another process
    double timeScale = 0;                    // above 0: every time limit of the program
                                             // multiplied by it (HUNT_TIME_SCALE)
    std::vector<std::string> args;           // the program's arguments
  };
  // Starts the program with HUNT_INSTANCE set to a value of this object's own, and counts
  // only answers that carry it back (X-Hunt-Instance): another test's program at the same
  // port is never taken for this one. With waitReady, a start that another program's port
  // claim defeated is made again on another free port (not when opts.port is given).
  Hunt() : Hunt(Options{}) {}
  explicit Hunt(Options opts);
  ~Hunt();  // SIGKILL and reap, if still running
  Hunt(const Hunt&) = delete;
  Hunt& operator=(const Hunt&) = delete;

  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& token() const { return token_; }
  pid_t pid() const { return pid_; }
  std::string configDir() const;  // <XDG_CONFIG_HOME>/TovrelHunt
  std::string outputDir() const;  // <Documents>/<folder>
  std::string root() const { return home_->path; }

  // One request with the right Host header; headers are added as given. An answer without
  // this program's instance value counts as none (status 0).
  Answer request(const std::string& method, const std::string& path, const std::string& body = "",
                 const std::vector<std::string>& headers = {});
  // An API request with the token.
  Answer api(const std::string& path, const std::string& body = "", const std::string& method = "");

  // Browser windows started so far, each as its argument list, oldest first.
  std::vector<std::vector<std::string>> windows() const;
  // Calls of the opener (links, files, folders), each as its argument list.
  std::vector<std::vector<std::string>> opened() const;
  // What the process wrote to its error stream so far (a message box without a display).
  std::string errors() const;
  // Waits for the process to end; its exit code (also when alive() saw it end first), or
  // nullopt on timeout.
  std::optional<int> waitExit(std::chrono::milliseconds timeout);
  bool alive();
  void kill();

  // One GET / of this program: its answer (and the token taken from it), or nothing.
  std::optional<Answer> ownAnswer();
  // Polls ownAnswer until it comes, the process ends or the time is up.
  bool waitOwnAnswer(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // When the process was started (just before the spawn), for start-up timings.
  std::chrono::steady_clock::time_point started() const { return started_; }
  const std::string& instance() const { return instance_; }

  // Polls the recorded windows or opener calls until there are at least n (a detached
  // process writes each record on its own time); what there is at the end of the wait.
  std::vector<std::vector<std::string>> waitWindows(
      std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  std::vector<std::vector<std::string>> waitOpened(
      std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  void spawn(Options& opts);  // opts.args lend their bytes to argv

  std::string instance_;
  std::chrono::steady_clock::time_point started_;
  std::optional<int> exitCode_;  // once reaped by waitExit or alive
  std::optional<TempDir> ownHome_;
  const TempDir* home_;
  int port_;
  pid_t pid_ = -1;
  std::string token_;
  std::string errPath_;
};

// Writes a file whole, making its folder first.
void put(const std::string& path, const std::string& text);

// Reads the records a recorder script wrote with that prefix, oldest first.
std::vector<std::vector<std::string>> readRecords(const std::string& dir,
                                                  const std::string& prefix);

}  // namespace hunt::test
