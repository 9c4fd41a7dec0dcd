// The server-test harness. Processes are started with posix_spawn and an environment built
// from scratch, so a developer's own settings never leak into a test.
#include "harness.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace hunt::test {
namespace fs = std::filesystem;
namespace {

// Starts the program as a child process in a temporary home, talks to it over loopback sockets and
// reads back what it tried to open. The constructor picks a port, spawns and polls GET / until a
// page with its own instance value yields the token; request and api then build requests,
// rawExchange carries the bytes and parseAnswer splits the reply. Two shell scripts stand in for
// browser and opener and leave one file per call, which readRecords turns into argument lists.
// pid_ is above 0 only while a child has still to be reaped. HUNT_EXE overrides the default path,
// which is relative to the working directory.
std::string exePath() {
  const char* e = std::getenv("HUNT_EXE");
  return e ? e : "build/tovrel-hunt";
}

// Each call writes one argument per line to a file named prefix.nanoseconds.pid: the time gives
// the order, the pid keeps simultaneous calls apart. The text goes to a .tmp name first and is
// then renamed, so a reader never takes a half-written record for a whole one.
void writeRecorder(const std::string& path, const std::string& dir, const std::string& prefix) {
  std::ofstream out(path);
  // Quiet: a call can still be running when its test's folder is removed.
  out << "#!/bin/sh\nexec 2>/dev/null\n"
      << "f=" << dir << "/" << prefix << ".$(date +%s%N).$$\n"
      << "printf '%s\\n' \"$@\" > \"$f.tmp\" && mv \"$f.tmp\" \"$f\"\n";
  // Closing flushes the script to disk; the mode is set separately because a file made by ofstream
  // has no execute bit.
  out.close();
  ::chmod(path.c_str(), 0755);
}

}  // namespace

// Names are compared without regard to case and the first match wins. A missing header and an
// empty one both give "".
std::string Answer::header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    // std::equal reads as many characters from name as k has, so the lengths must match first.
    if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
          return std::tolower(a) == std::tolower(b);
        }))
      return v;
  }
  return {};
}

int connectTo(int port) {
  // SOCK_CLOEXEC keeps the socket out of programs spawned while it is open. The caller has to
  // close the descriptor returned.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Returns whatever arrived, even when cut short; "" stands for a failed connection as well as for
// silence. The timeout covers the reading only and starts after the last send.
std::string rawExchange(int port, const std::string& bytes, std::chrono::milliseconds timeout) {
  int fd = connectTo(port);
  if (fd < 0) return {};
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the test process. send may take only part of the bytes, hence the loop.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may close early (refusals); read what it said
    sent += static_cast<std::size_t>(n);
  }
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char buf[65536];
  for (;;) {
    // Worked out anew each round, so a server that trickles bytes cannot stretch the wait past the
    // deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // 0 is an orderly close, below 0 an error such as a reset; either way the bytes already read
    // are kept.
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return got;
}

// Status stays 0 unless the text starts with an HTTP/1.1 status line and the header block is
// complete. The body is all that follows the blank line, taken as it is: no length is checked and
// no chunks are decoded.
Answer parseAnswer(const std::string& raw) {
  Answer a;
  std::size_t end = raw.find("\r\n\r\n");
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return a;
  // "HTTP/1.1 " is 9 characters long, and atoi stops at the next space: "HTTP/1.1 204 No Content"
  // gives 204.
  a.status = std::atoi(raw.c_str() + 9);
  std::istringstream lines(raw.substr(0, end));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    // getline splits at the line feed and leaves the carriage return. The last header has none, as
    // the text was cut just before it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t c = line.find(':');
    if (c == std::string::npos) continue;
    // For "Cache-Control: no-store" the colon is at 13 and the value starts at 15. A value of
    // nothing but spaces becomes "".
    std::size_t v = line.find_first_not_of(' ', c + 1);
    a.headers.emplace_back(line.substr(0, c), v == std::string::npos ? "" : line.substr(v));
  }
  a.body = raw.substr(end + 4);
  return a;
}

int freePort() {
  static std::mt19937 gen(std::random_device{}());
  for (;;) {
    // Both ends are included. The range lies below 32768, where Linux by default starts handing
    // out ports for outgoing connections.
    int port = std::uniform_int_distribution<int>(20000, 30000)(gen);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding without listening is enough to learn whether the port is taken; the close that
    // follows gives it back.
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    if (ok) return port;
  }
}

TempDir::TempDir() : TempFolder("hunt-test") {
  // The recorder scripts do not create their folder, so rec has to exist before the program runs.
  for (const char* sub : {"config", "data", "docs", "rec"})
    fs::create_directories(path + "/" + sub);
  writeRecorder(path + "/browser.sh", path + "/rec", "win");
  writeRecorder(path + "/opener.sh", path + "/rec", "open");
}

// A fresh value for HUNT_INSTANCE: 16 hex digits.
std::string newInstance() {
  static std::mt19937_64 gen(std::random_device{}());
  // 16 digits and the closing zero. Padding keeps the length fixed: 255 becomes 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
  return buf;
}

// A home passed in opts is only pointed to, so it must outlive this object.
Hunt::Hunt(Options opts) : instance_(newInstance()) {
  if (!opts.home) ownHome_.emplace();
  home_ = opts.home ? opts.home : &*ownHome_;
  // A port picked here is free when picked, not when the program binds it: another test
  // may take it in between. Then this program either defers to that test's program and
  // ends, or serves elsewhere; it never answers with this instance's value. So a start
  // that is not proven its own is ended and made again on another port.
  const int tries = opts.port ? 1 : 5;
  for (int i = 0; i < tries; ++i) {
    port_ = opts.port ? opts.port : freePort();
    spawn(opts);
    // Without waitReady this returns right after the spawn, and token_ stays empty until ownAnswer
    // succeeds.
    if (!opts.waitReady || waitOwnAnswer()) return;
    kill();
  }
  // The destructor does not run when a constructor throws; the kill in the loop has already reaped
  // every failed try.
  throw std::runtime_error("the program did not answer as the one this test started");
}

void Hunt::spawn(Options& opts) {
  std::map<std::string, std::string> env = {
      {"PATH", "/usr/bin:/bin"},
      {"HOME", home_->path},
      {"XDG_CONFIG_HOME", home_->path + "/config"},
      {"XDG_DATA_HOME", home_->path + "/data"},
      {"XDG_DOCUMENTS_DIR", home_->path + "/docs"},
      {"HUNT_BROWSER", home_->path + "/browser.sh"},
      {"HUNT_OPENER", home_->path + "/opener.sh"},
      {"HUNT_PORT", std::to_string(port_)},
      {"HUNT_INSTANCE", instance_},
  };
  if (opts.timeScale > 0) env["HUNT_TIME_SCALE"] = std::to_string(opts.timeScale);
  // Applied last, so a test can override any default. An empty value removes the variable:
  // {"HUNT_OPENER", ""} leaves it unset in the child.
  for (const auto& [k, v] : opts.env) env[k] = v;
  std::vector<std::string> envText;
  for (const auto& [k, v] : env)
    if (!v.empty()) envText.push_back(k + "=" + v);
  // The pointers lead into envText, so it has to be complete before the first one is taken. Both
  // arrays must end with a null pointer.
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = exePath();
  std::vector<char*> argv = {exe.data()};
  for (auto& a : opts.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Each process of a shared home writes its errors to a file of its own.
  static int started = 0;
  errPath_ = home_->path + "/err." + std::to_string(++started);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2, the error stream, is redirected in the child only.
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // A retry must not show the exit code of the try before it.
  exitCode_.reset();
  started_ = std::chrono::steady_clock::now();
  // posix_spawn returns the error number itself, and the path is used as given, without a search
  // of PATH.
  int spawned = ::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + exe);
}

std::optional<Answer> Hunt::ownAnswer() {
  Answer a = request("GET", "/");
  if (a.status != 200) return std::nullopt;
  // A plain search: the start-up benchmark times this call, and the page is 200 kB.
  const std::string mark = "var TOKEN = \"";
  std::size_t at = a.body.find(mark);
  if (at == std::string::npos) return std::nullopt;
  at += mark.size();
  // The token is the run of hex digits up to the closing quote: from "0af3" with its quotes comes
  // 0af3. An empty run or another character before the quote counts as no token, and token_ keeps
  // its old value.
  std::size_t end = a.body.find_first_not_of("0123456789abcdef", at);
  if (end == std::string::npos || end == at || a.body[end] != '"') return std::nullopt;
  token_ = a.body.substr(at, end - at);
  return a;
}

// The deadline is looked at between tries only, and a single ownAnswer can last as long as
// rawExchange's own timeout.
bool Hunt::waitOwnAnswer(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ownAnswer()) return true;
    if (!alive()) return false;  // deferred to the port's occupant, or failed
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

Hunt::~Hunt() {
  // This runs before the members are destroyed, so the process is gone before its own temporary
  // home is removed.
  kill();
}

void Hunt::kill() {
  // The test matters beyond saving a call: a signal sent to pid -1 would go to every process this
  // user may signal. No exit code is stored here, so waitExit after kill gives nullopt.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

std::string Hunt::configDir() const {
  return home_->path + "/config/TovrelHunt";
}
std::string Hunt::outputDir() const {
  return home_->path + "/docs/dod ev ivadid";
}

Answer Hunt::request(const std::string& method, const std::string& path, const std::string& body,
                     const std::vector<std::string>& headers) {
  std::string req =
      method + " " + path + " HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n";
  for (const auto& h : headers) req += h + "\r\n";
  // A POST announces its length even when empty; other methods send the header only with a body.
  if (!body.empty() || method == "POST")
    req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  req += "\r\n" + body;
  Answer a = parseAnswer(rawExchange(port_, req));
  // Whatever else answers at this port is no answer of this test's program.
  if (a.status != 0 && a.header("X-Hunt-Instance") != instance_) return Answer{};
  return a;
}

std::string pathOf(const Answer& a) {
  return nlohmann::json::parse(a.body).value("path", "");
}

Answer Hunt::api(const std::string& path, const std::string& body, const std::string& method) {
  // A method that is given wins; otherwise the body decides: api("/api/ping") is a GET,
  // api("/api/folder", "{}") a POST.
  std::string m = method.empty() ? (body.empty() ? "GET" : "POST") : method;
  return request(m, path, body, {"X-Token: " + token_});
}

void put(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream is closed at the end of the statement, so the file is complete when put
  // returns.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::vector<std::string>> readRecords(const std::string& dir,
                                                  const std::string& prefix) {
  std::vector<std::vector<std::string>> out;
  for (const auto& n : namesIn(dir)) {
    // The dot keeps a longer prefix from matching, and .tmp files are records still being written.
    if (n.rfind(prefix + ".", 0) != 0 || n.ends_with(".tmp")) continue;
    std::ifstream in(dir + "/" + n);
    // A call without arguments still writes one empty line, so it reads back as a single empty
    // argument.
    std::vector<std::string> args;
    std::string line;
    while (std::getline(in, line)) args.push_back(line);
    out.push_back(args);
  }
  return out;
}

std::vector<std::vector<std::string>> Hunt::windows() const {
  return readRecords(root() + "/rec", "win");
}
std::vector<std::vector<std::string>> Hunt::opened() const {
  return readRecords(root() + "/rec", "open");
}

std::string Hunt::errors() const {
  // After a retried start this is the file of the last try.
  return slurp(errPath_);
}

namespace {

// Returns what is there when the wait ends, which can be fewer or more than n, so callers have to
// check the size. The first read comes before any sleep.
std::vector<std::vector<std::string>> waitRecords(const std::string& dir, const std::string& prefix,
                                                  std::size_t n,
                                                  std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto got = readRecords(dir, prefix);
  while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    got = readRecords(dir, prefix);
  }
  return got;
}

}  // namespace

std::vector<std::vector<std::string>> Hunt::waitWindows(std::size_t n,
                                                        std::chrono::milliseconds timeout) const {
  return waitRecords(root() + "/rec", "win", n, timeout);
}
std::vector<std::vector<std::string>> Hunt::waitOpened(std::size_t n,
                                                       std::chrono::milliseconds timeout) const {
  return waitRecords(root() + "/rec", "open", n, timeout);
}

std::optional<int> Hunt::waitExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0) {
    int status = 0;
    // WNOHANG makes this a look rather than a wait. It happens at least once, even with a timeout
    // of 0.
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Once reaped, the number may be given to another process, so kill must not use it again.
      pid_ = -1;
      // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Reached when there is no child left to reap: the code stored earlier, or nullopt if there is
  // none.
  return exitCode_;
}

bool Hunt::alive() {
  // Asking has a side effect: a process that has ended is reaped here and its exit code kept for
  // waitExit.
  return pid_ > 0 && !waitExit(std::chrono::milliseconds(0));
}

}  // namespace hunt::test
