// PDF output: /api/pdf and printPDF.
//
// Two outputs may run at the same time, so nothing one run uses may be used by another: each
// prints into a temporary file of a name of its own, which takes its final name (X.pdf,
// X (2).pdf, ...) only when whole and without replacing anything; and each run gets a
// browser profile folder of its own, since a browser started on a profile that another one
// holds hands its work to that one and ends. Profiles stay between runs ("print",
// "print-2", ...), so a browser starts warm.
#include "docs/pdf.h"

#include <mutex>
#include <vector>

#include "host/desktop.h"
#include "host/disk.h"
#include "host/process.h"
#include "host/runner.h"
#include "server/jobs.h"
#include "store/files.h"
#include "store/leftovers.h"

namespace hunt {
namespace {

// --- Profiles claimed by runs in progress ---

std::mutex claimsMu;
std::vector<bool> profilesInUse;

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

// Raises the busy counter for as long as it lives, so every way out lowers it again.
struct BusyScope {
  BusyScope() { setBusy(1); }
  ~BusyScope() { setBusy(-1); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace

std::optional<std::string> printPDF(const std::string& address, const std::string& partPath,
                                    std::chrono::milliseconds deadline) {
  std::string browser = edgePath();
  if (browser.empty()) return kPdfNoBrowser;
  Profile profile;
  const std::string& temp = partPath;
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
  for (auto& a : browserPlatformArgs()) args.push_back(std::move(a));
  // The browser is the leader of a process group of its own: at the deadline it is killed
  // together with every helper it started. Its exit status is not looked at.
  RunResult run = runProcess(args, deadline);

  // A browser cut off at the deadline may have left a file that looks big enough but is
  // not finished: that counts as a failure too.
  std::string pdf;
  if (run.timedOut || !readFile(temp, pdf) || pdf.size() < kPdfLeastSize) {
    removeFile(temp);
    return kPdfFailed;
  }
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
  std::string folder = outputDir();
  std::string part = partPathIn(folder, ".pdf");
  std::string address = "http://" + serverAddr() + "/kit?job=" + id;
  if (auto error = printPDF(address, part)) return errorResult(*error);
  std::string err;
  std::optional<std::string> path =
      placeNumbered(part, folder, outputBase(name.value_or(""), "", ".pdf"), ".pdf", &err);
  if (!path) return errorResult(err.empty() ? std::string(kPdfFailed) : err);
  openFile(*path);
  return valueResult(jsonText(nlohmann::ordered_json{{"path", *path}}));
}

}  // namespace hunt
