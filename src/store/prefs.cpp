// prefs.json and the routes that read and change it. The draft and the saved works that
// /api/state also hands out are read without prefsMu: their writers replace them whole.
#include "store/prefs.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "host/app_info.h"
#include "host/desktop.h"
#include "host/file_lock.h"
#include "json/json_members.h"
#include "json/json_scan.h"
#include "server/json.h"
#include "store/files.h"
#include "store/works.h"

namespace hunt {
namespace {

std::string prefsPath() {
  return joinPath(configDir(), "prefs.json");
}

nlohmann::ordered_json prefsRecord(bool accepted, const std::map<std::string, bool>& seen) {
  nlohmann::ordered_json rec{{"accepted", accepted}};
  if (!seen.empty()) rec["seen"] = seen;  // a std::map keeps its keys sorted
  return rec;
}

// Guards prefs.json within this process; the lock file guards it between processes.
std::mutex prefsMu;

constexpr const char* kPrefsBusy = "ההגדרות נשמרות עכשיו בעותק אחר של התוכנה. נסו שוב.";

}  // namespace

// Read with the strict scanner, as every stored record is: the JSON library refuses valid
// text (a lone surrogate escape, a number beyond a double) and would lose the whole file.
// As in any JSON reader, a repeated key counts as its last occurrence.
Prefs parsePrefs(const std::string& text) {
  Prefs p;
  if (!validJSON(text)) return p;
  for (const auto& [key, value] : objectMembers(text)) {
    if (key == "accepted") p.accepted = value == "true";
    if (key != "seen") continue;
    p.seen.clear();
    for (const auto& [id, closed] : objectMembers(value)) {
      if (closed == "true" || closed == "false") p.seen[id] = closed == "true";
    }
  }
  return p;
}

Prefs loadPrefs() {
  std::string text;
  if (!readFile(prefsPath(), text)) return {};
  return parsePrefs(text);
}

std::string prefsFileText(bool accepted, const std::map<std::string, bool>& seen) {
  return prefsRecord(accepted, seen)
      .dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::string> savePrefs(bool accepted, const std::map<std::string, bool>& seen) {
  return writeFileSafe(prefsPath(), prefsFileText(accepted, seen));
}

Prefs currentPrefs() {
  std::lock_guard<std::mutex> lock(prefsMu);
  return loadPrefs();
}

std::optional<std::string> updatePrefs(const std::function<void(Prefs&)>& change) {
  std::lock_guard<std::mutex> lock(prefsMu);
  if (FileError e = makeDirs(configDir())) return e;
  FileLock across(prefsPath() + ".lock", kPrefsLockWait);
  if (!across.held()) return across.error().empty() ? kPrefsBusy : across.error();
  Prefs prefs = loadPrefs();
  change(prefs);
  return savePrefs(prefs.accepted, prefs.seen);
}

namespace {

// The window state's JSON text; the list of saved works only when asked for, since it reads
// every work. Written by hand so the draft goes out as it was stored; the keys stand sorted.
std::string stateText(bool withSaved) {
  Prefs prefs = currentPrefs();
  std::optional<std::string> draft = readDraft();
  std::string out = "{\"draft\":";
  out += draft ? *draft : "null";
  out += ",\"folder\":" + jsonText(nlohmann::json(std::string(appInfo.Folder)));
  out += ",\"prefs\":" + jsonText(prefsRecord(prefs.accepted, prefs.seen));
  if (withSaved) out += ",\"saved\":" + savedJSON(listSaved());
  out += ",\"version\":" + jsonText(nlohmann::json(std::string(appInfo.Version)));
  out += "}";
  return out;
}

}  // namespace

std::string pageState() {
  return stateText(false);
}

ApiResult apiState(Request&) {
  return valueResult(stateText(true));
}

ApiResult apiAccept(Request&) {
  if (auto err = updatePrefs([](Prefs& p) { p.accepted = true; })) return errorResult(*err);
  return okResult();
}

}  // namespace hunt
