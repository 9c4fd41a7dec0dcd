// Saved works and the draft: the person's hunts as plain JSON files in the settings folder,
// one file per saved work in "saved" named by its id, and one draft.json that the editor
// rewrites while the person types. The host stores and returns the bytes the page sent and
// reads only `title` and `_summary`, to build the list. Ids outside ^[0-9a-f]{20}$ never
// reach the file system. The files are the only state; nothing is cached in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_scan.h"
#include "server/api.h"
#include "server/http.h"

namespace hunt {

// One entry of the saved-works list; fields are written in this order.
struct SavedItem {
  std::string id;       // the file name without ".json"
  std::string title;    // `title` of the stored record, or empty
  std::string summary;  // `_summary` of the stored record, or empty
  std::string updated;  // modification time, RFC 3339 with the local offset
  std::int64_t sortSeconds = 0;
  std::int64_t sortNanos = 0;
};

// The saved-works folder (settings folder + "saved"); not created here.
std::string savedDir();

// Every "*.json" in a folder, newest first; empty when the folder cannot be listed.
std::vector<SavedItem> listSavedIn(const std::string& dir);
std::vector<SavedItem> listSaved();

// The list as its JSON answer: always an array, `[]` when empty.
std::string savedJSON(const std::vector<SavedItem>& items);

// The draft as JSON text for an answer (compact, value unchanged), or nothing when
// draft.json is missing, unreadable or not valid JSON.
std::optional<std::string> readDraft();

// The title and summary of a stored record's text: the top-level members `title` and
// `_summary` when they are strings (the last of each wins; a lone surrogate reads as
// U+FFFD); both empty when the text is not valid JSON.
void readTitles(std::string_view text, std::string& title, std::string& summary);

ApiResult apiDraft(Request& req);
ApiResult apiSaved(Request& req);
ApiResult apiSave(Request& req);
ApiResult apiLoad(Request& req);
ApiResult apiDelete(Request& req);

}  // namespace hunt
