// Saved works, the draft and their routes. Writes go through writeFileSafe, so a reader
// (the list, /api/load, /api/state) meets either the old file or the new one; no lock is
// needed. Stored records are returned as their own bytes, written compactly: the member
// order the page wrote is kept and no number is re-formatted.
#include "store/works.h"

#include <algorithm>

#include "host/clock.h"
#include "host/desktop.h"
#include "host/disk.h"
#include "host/ids.h"
#include "host/process.h"
#include "json/json_members.h"
#include "json/json_scan.h"
#include "server/jobs.h"
#include "server/json.h"
#include "store/files.h"

namespace hunt {
namespace {

constexpr const char* kNotFound = "לא נמצא";

// Seconds from 1970 to the zero time (year 1, January 1, 00:00 UTC).
constexpr std::int64_t kZeroTime = -62135596800;

bool validID(const std::optional<std::string>& id) {
  return id && isID(*id);
}

std::string workPath(const std::string& id) {
  return joinPath(savedDir(), id + ".json");
}

SavedItem itemFor(const FolderEntry& entry) {
  SavedItem item;
  item.id = entry.name.substr(0, entry.name.size() - 5);
  item.sortSeconds = entry.timeKnown ? entry.seconds : kZeroTime;
  item.sortNanos = entry.timeKnown ? entry.nanos : 0;
  item.updated = localRFC3339(item.sortSeconds, item.sortNanos);
  return item;
}

}  // namespace

std::string savedDir() {
  return joinPath(configDir(), "saved");
}

void readTitles(std::string_view text, std::string& title, std::string& summary) {
  title.clear();
  summary.clear();
  TopStringSink pick = [&](std::string_view key) {
    return key == "title" ? &title : key == "_summary" ? &summary : nullptr;
  };
  if (!validJSON(text, pick)) {
    title.clear();
    summary.clear();
  }
}

std::vector<SavedItem> listSavedIn(const std::string& dir) {
  std::vector<SavedItem> items;
  std::string text;
  for (const FolderEntry& entry : listFolder(dir)) {
    // Only files that /api/load and /api/delete can reach: an id and ".json".
    if (!entry.name.ends_with(".json") || !validID(entry.name.substr(0, entry.name.size() - 5)))
      continue;
    if (!readFile(joinPath(dir, entry.name), text)) continue;
    SavedItem item = itemFor(entry);
    readTitles(text, item.title, item.summary);
    items.push_back(std::move(item));
  }
  std::sort(items.begin(), items.end(), [](const SavedItem& a, const SavedItem& b) {
    return a.sortSeconds != b.sortSeconds ? a.sortSeconds > b.sortSeconds
                                          : a.sortNanos > b.sortNanos;
  });
  return items;
}

std::vector<SavedItem> listSaved() {
  return listSavedIn(savedDir());
}

std::string savedJSON(const std::vector<SavedItem>& items) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const SavedItem& s : items) {
    list.push_back(nlohmann::ordered_json{
        {"id", s.id}, {"title", s.title}, {"summary", s.summary}, {"updated", s.updated}});
  }
  return jsonText(list);
}

std::optional<std::string> readDraft() {
  std::string text;
  if (!readFile(joinPath(configDir(), "draft.json"), text)) return std::nullopt;
  if (!validJSON(text)) return std::nullopt;
  return compactJSON(text);
}

ApiResult apiDraft(Request& req) {
  std::string body;
  if (!readBodyBytes(req, body)) return errorResult(kBadBody);
  auto value = firstJSONValue(body);
  if (!value) return errorResult(kBadBody);
  if (FileError e = writeFileSafe(joinPath(configDir(), "draft.json"), *value))
    return errorResult(*e);
  return okResult();
}

ApiResult apiSaved(Request&) {
  return valueResult(savedJSON(listSaved()));
}

ApiResult apiSave(Request& req) {
  std::optional<std::string> id;
  std::optional<RawJSON> data;
  // Without `data` there is nothing to keep: an empty file would be a work that can never
  // be opened, so such a body is refused like any other of the wrong shape.
  if (!readBody(req, {{"id", &id}, {"data", &data}}) || !data) return errorResult(kBadBody);
  std::string use = validID(id) ? *id : newID();
  if (writeFileSafe(workPath(use), data->bytes)) return errorResult(kSaveFailed);
  return valueResult(jsonText(nlohmann::ordered_json{{"id", use}}));
}

ApiResult apiLoad(Request& req) {
  std::optional<std::string> id;
  if (!readBody(req, {{"id", &id}}) || !validID(id)) return errorResult(kNotFound);
  std::string text;
  if (!readFile(workPath(*id), text) || !validJSON(text)) return errorResult(kNotFound);
  return valueResult(compactJSON(text));
}

ApiResult apiDelete(Request& req) {
  std::optional<std::string> id;
  if (!readBody(req, {{"id", &id}}) || !validID(id)) return errorResult(kNotFound);
  removeFile(workPath(*id));  // a file that is already gone is no error
  return valueResult(savedJSON(listSaved()));
}

}  // namespace hunt
