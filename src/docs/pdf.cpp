// PDF output: /api/pdf and printPDF.
//
// Two outputs may run at the same time, so nothing one run uses may be used by another: a
// final name is claimed in this process until its file exists (freePath alone does not
// reserve it), so two kits of one title become X.pdf and X (2).pdf and their temporary
// files differ; and each run gets a browser profile folder of its own, since a browser
// started on a profile that another one holds hands its work to that one and ends.
// Profiles stay between runs ("print", "print-2", ...), so a browser starts warm.
#include "docs/pdf.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "host/app_info.h"
#include "host/desktop.h"
#include "host/process.h"
#include "server/jobs.h"
#include "store/files.h"

extern char** environ;

namespace hunt {
namespace {

// --- Running the browser ---

// Starts the program hidden (standard streams on /dev/null) as the leader of a process group
// of its own and waits for it to end. At the deadline the whole group is killed: the browser
// and every helper it started. Helpers left behind by a browser that ended by itself are
// killed too, so a run leaves no process behind. Its exit status does not matter here; the
// result is false when it could not start or was killed at the deadline.
bool runHidden(const std::vector<std::string>& args, std::chrono::milliseconds deadline) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, argv[0], &files, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;

  auto end = std::chrono::steady_clock::now() + deadline;
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    pid_t got = ::waitpid(pid, nullptr, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= end) {
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(25));
  }
  ::kill(-pid, SIGKILL);
  return true;
}

// --- Profiles and names claimed by runs in progress ---

std::mutex claimsMu;
std::vector<bool> profilesInUse;
std::set<std::string> namesInUse;

// The print profile folder of one run, given back when the run ends.
class Profile {
 public:
  Profile() {
    std::lock_guard lock(claimsMu);
    while (slot_ < profilesInUse.size() && profilesInUse[slot_]) ++slot_;
    if (slot_ == profilesInUse.size()) profilesInUse.push_back(true);
    profilesInUse[slot_] = true;
  }
  ~Profile() {
    std::lock_guard lock(claimsMu);
    profilesInUse[slot_] = false;
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  std::string path() const {
    std::string name = slot_ == 0 ? "print" : "print-" + std::to_string(slot_ + 1);
    return joinPath(localDir(), name);
  }

 private:
  std::size_t slot_ = 0;
};

// A final name in the output folder, claimed until the output ends.
class FinalName {
 public:
  FinalName(const std::string& folder, const std::string& base) {
    std::lock_guard lock(claimsMu);
    path_ =
        freePath(folder, base, ".pdf", [](const std::string& p) { return namesInUse.contains(p); });
    if (path_) namesInUse.insert(*path_);
  }
  ~FinalName() {
    std::lock_guard lock(claimsMu);
    if (path_) namesInUse.erase(*path_);
  }
  FinalName(const FinalName&) = delete;
  FinalName& operator=(const FinalName&) = delete;

  const std::optional<std::string>& path() const { return path_; }

 private:
  std::optional<std::string> path_;
};

// Raises the busy counter for as long as it lives, so every way out lowers it again.
struct BusyScope {
  BusyScope() { setBusy(1); }
  ~BusyScope() { setBusy(-1); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

bool runningAsRoot() {
  return ::geteuid() == 0;
}

}  // namespace

std::optional<std::string> printPDF(const std::string& address, const std::string& finalPath,
                                    std::chrono::milliseconds deadline) {
  namespace fs = std::filesystem;
  std::string browser = edgePath();
  if (browser.empty()) return kPdfNoBrowser;
  Profile profile;
  std::string temp = finalPath + ".part.pdf";
  std::vector<std::string> args = {browser,
                                   "--headless=new",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--no-pdf-header-footer",
                                   "--user-data-dir=" + profile.path(),
                                   "--run-all-compositor-stages-before-draw",
                                   "--virtual-time-budget=8000",
                                   "--print-to-pdf=" + temp,
                                   address};
  // Chromium refuses to start as root without its sandbox switched off; --test-type hides
  // the warning that this switch would bring.
  if (runningAsRoot()) {
    args.push_back("--no-sandbox");
    args.push_back("--test-type");
  }
  bool ended = runHidden(args, deadline);

  // A browser cut off at the deadline may have left a file that looks big enough but is
  // not finished: it counts as a failure too.
  std::error_code ec;
  auto size = fs::file_size(temp, ec);
  if (!ended || ec || size < static_cast<std::uintmax_t>(kPdfLeastSize)) {
    fs::remove(temp, ec);
    return kPdfFailed;
  }
  fs::rename(temp, finalPath, ec);
  if (ec) return "rename " + temp + " " + finalPath + ": " + ec.message();
  return std::nullopt;
}

ApiResult apiPdf(Request& req) {
  std::optional<std::string> name;
  std::optional<RawJSON> data;
  std::optional<std::vector<std::string>> parts;
  if (!readBody(req, {{"name", &name}, {"data", &data}, {"parts", &parts}}))
    return errorResult(kBadBody);
  BusyScope busy;
  std::optional<std::string> bytes;
  if (data) bytes = std::move(data->bytes);
  std::string id = addJob(std::move(bytes), std::move(parts));
  FinalName final(outputDir(), safeName(name.value_or(""), appInfo.Title));
  if (!final.path()) return errorResult(kPdfFailed);
  std::string address = "http://" + serverAddr() + "/kit?job=" + id;
  if (auto error = printPDF(address, *final.path())) return errorResult(*error);
  openFile(*final.path());
  return valueResult(jsonText(nlohmann::ordered_json{{"path", *final.path()}}));
}

}  // namespace hunt
