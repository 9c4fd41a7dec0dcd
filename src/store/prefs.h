// Preferences: whether the first-run terms were accepted and which announcements the
// person closed, kept in prefs.json in the settings folder; and the two routes every window
// uses at start, /api/state and /api/accept.
//
// Contract for every user of prefs.json: a sequence that reads the file in order to write it
// back holds prefsMu from loadPrefs to the end of savePrefs, so that two changes never undo
// each other; a reader that only reads holds it for loadPrefs alone. No other lock is taken
// while prefsMu is held.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/api.h"
#include "server/http.h"

namespace hunt {

extern std::mutex prefsMu;

struct Prefs {
  bool accepted = false;
  std::map<std::string, bool> seen;  // announcement id -> closed; never absent, maybe empty
};

// Reads prefs.json. Never fails: a missing or unreadable file, or one that is not JSON,
// gives the defaults; a member of the wrong kind keeps its default while the others are
// still taken; unknown members are ignored.
Prefs loadPrefs();

// Writes prefs.json whole through writeFileSafe; the failure's text, if any.
std::optional<std::string> savePrefs(bool accepted, const std::map<std::string, bool>& seen);

// The file's exact text: indented one space per level, `seen` left out when empty and its
// keys sorted, no line feed at the end.
std::string prefsFileText(bool accepted, const std::map<std::string, bool>& seen);

// The preferences as read from a file's text (the rules of loadPrefs).
Prefs parsePrefs(const std::string& text);

ApiResult apiState(Request& req);
ApiResult apiAccept(Request& req);

}  // namespace hunt
