// prefs.json and the routes that read and change it. The draft and the saved works that
// /api/state also hands out are read without prefsMu: their writers replace them whole.
#include "store/prefs.h"

#include <nlohmann/json.hpp>

#include "host/app_info.h"
#include "host/desktop.h"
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

}  // namespace

std::mutex prefsMu;

Prefs parsePrefs(const std::string& text) {
  Prefs p;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return p;
  if (auto a = doc.find("accepted"); a != doc.end() && a->is_boolean()) p.accepted = a->get<bool>();
  if (auto s = doc.find("seen"); s != doc.end() && s->is_object()) {
    for (const auto& [id, closed] : s->items()) {
      if (closed.is_boolean()) p.seen[id] = closed.get<bool>();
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

ApiResult apiState(Request&) {
  Prefs prefs;
  {
    std::lock_guard<std::mutex> lock(prefsMu);
    prefs = loadPrefs();
  }
  std::optional<std::string> draft = readDraft();
  // Written by hand so the draft goes out as it was stored; the keys stand sorted.
  std::string out = "{\"draft\":";
  out += draft ? *draft : "null";
  out += ",\"folder\":" + jsonText(nlohmann::json(std::string(appInfo.Folder)));
  out += ",\"prefs\":" + jsonText(prefsRecord(prefs.accepted, prefs.seen));
  out += ",\"saved\":" + savedJSON(listSaved());
  out += ",\"version\":" + jsonText(nlohmann::json(std::string(appInfo.Version)));
  out += "}";
  return valueResult(std::move(out));
}

ApiResult apiAccept(Request&) {
  std::lock_guard<std::mutex> lock(prefsMu);
  Prefs prefs = loadPrefs();
  if (auto err = savePrefs(true, prefs.seen)) return errorResult(*err);
  return okResult();
}

}  // namespace hunt
