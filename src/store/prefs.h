// Preferences: whether the first-run terms were accepted and which announcements the
// person closed, kept in prefs.json in the settings folder; and the two routes every window
// uses at start, /api/state and /api/accept.
//
// Every change goes through updatePrefs, which owns the locks: its read, change and write
// are one step for this process and for every copy of the program over the same settings
// folder, so that two changes never undo each other. A reader that only reads takes
// currentPrefs. No other lock of the program is taken while these are held.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/api.h"
#include "server/http.h"

namespace hunt {

struct Prefs {
  bool accepted = false;
  std::map<std::string, bool> seen;  // announcement id -> closed; never absent, maybe empty
};

// The preferences as they stand now.
Prefs currentPrefs();

// How long a change waits for another copy of the program to finish its own.
inline constexpr std::chrono::milliseconds kPrefsLockWait{5000};

// Reads prefs.json, lets `change` alter the record and writes it back whole, holding the
// process's lock and the lock file beside prefs.json (prefs.json.lock) throughout. The
// failure's text, if any: the lock's, a Hebrew sentence when the wait ran out, or the
// write's. Nothing is written when the lock cannot be had.
std::optional<std::string> updatePrefs(const std::function<void(Prefs&)>& change);

// Reads prefs.json without a lock (see currentPrefs and updatePrefs). Never fails: a missing or
// unreadable file, or one that is not JSON, gives the defaults; a member of the wrong kind keeps
// its default while the others are still taken; unknown members are ignored.
Prefs loadPrefs();

// Writes prefs.json whole through writeFileSafe, without a lock (see updatePrefs); the
// failure's text, if any.
std::optional<std::string> savePrefs(bool accepted, const std::map<std::string, bool>& seen);

// The file's exact text: indented one space per level, `seen` left out when empty and its
// keys sorted, no line feed at the end.
std::string prefsFileText(bool accepted, const std::map<std::string, bool>& seen);

// The preferences as read from a file's text (the rules of loadPrefs).
Prefs parsePrefs(const std::string& text);

// The window state: the draft, the output folder's name, the preferences, the saved works
// and the version, keys sorted.
ApiResult apiState(Request& req);

// The window state as the editor page carries it: /api/state's answer without the saved
// works, which the page lists only when asked and which would make every page wait for a
// read of every work.
std::string pageState();

ApiResult apiAccept(Request& req);

}  // namespace hunt
