// Reading and checking a hunt file given by path, the hand-over to a running copy, and the
// two routes of an editor window opened for such a file.
#include "store/hunt_file.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "host/desktop.h"
#include "host/file_read.h"
#include "host/process.h"
#include "host/task.h"
#include "json/json_members.h"
#include "json/json_scan.h"
#include "server/jobs.h"
#include "server/json.h"

namespace hunt {
namespace {

// A window whose job is gone: reopened from the browser's history long after, say.
constexpr const char* kFileGone = "הקובץ שנפתח כבר לא זמין. אפשר לפתוח אותו שוב.";
constexpr std::string_view kBOM = "\xEF\xBB\xBF";
constexpr std::string_view kHandOverHead = "{\"data\":";
// The largest file that still fits the hand-over's body under the API's cap. No hunt the
// editor accepts comes near it.
constexpr std::size_t kHuntFileCap = kBodyCap - kHandOverHead.size() - 1;

}  // namespace

bool isHunt(std::string_view text) {
  if (!validJSON(text)) return false;
  std::optional<std::string_view> kind;
  for (const auto& [key, value] : objectMembers(text))
    if (key == "kind") kind = value;
  if (!kind) return false;
  // The value may be written with escapes; it is valid JSON, so the library reads it.
  nlohmann::json v = nlohmann::json::parse(*kind, nullptr, false);
  return v.is_string() && v.get<std::string>() == "hunt";
}

HuntFile readHuntFile(const std::string& path) {
  HuntFile f;
  ReadStatus status = readFileUpTo(path, kHuntFileCap, f.data);
  if (status == ReadStatus::failed) {
    f.error = kCannotRead;
  } else if (status == ReadStatus::tooLarge) {
    f.error = kNotHunt;
  } else {
    // Text editors on Windows may begin a UTF-8 file with a byte-order mark; the page's
    // reading of a chosen file drops it too.
    if (f.data.starts_with(kBOM)) f.data.erase(0, kBOM.size());
    if (!isHunt(f.data)) f.error = kNotHunt;
  }
  if (!f.error.empty()) f.data.clear();
  return f;
}

std::string handOverBody(const std::string& data) {
  return std::string(kHandOverHead) + data + "}";
}

std::string huntWindowAddress(std::string data) {
  std::string id = addJob(std::move(data), std::nullopt);
  return "http://" + serverAddr() + "/?open=" + id;
}

ApiResult apiOpen(Request& req) {
  std::optional<RawJSON> data;
  if (!readBody(req, {{"data", &data}})) return errorResult(kBadBody);
  if (!data || !isHunt(data->bytes)) return errorResult(kNotHunt);
  std::string address = huntWindowAddress(std::move(data->bytes));
  // The answer goes back at once; without a task the window opens here.
  if (!startTask([address] { openApp(address, 1400, 900, true); }))
    openApp(address, 1400, 900, true);
  return okResult();
}

ApiResult apiFile(Request& req) {
  std::optional<std::string> id;
  if (!readBody(req, {{"id", &id}}) || !id) return errorResult(kBadBody);
  std::shared_ptr<const Job> job = getJob(*id);
  // Game and print windows' jobs share the store: the first hold the packed form, which is
  // no hunt record, the second a list of parts. Neither is a file's.
  if (!job || !job->data || job->parts || !isHunt(*job->data)) return errorResult(kFileGone);
  return valueResult(compactJSON(*job->data));
}

}  // namespace hunt
