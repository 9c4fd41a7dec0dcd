// File helpers shared by everything that writes to disk: replacing a file of the program's
// own whole (settings, draft, saved works), creating a new file for the person in the
// output folder, naming such files after a hunt's title, and writing a file's time the way
// the saved-works list shows it.
//
// Errors are returned as the file system's own text ("open <path>: <reason>"); callers
// decide whether the person sees it or a message of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/disk.h"

namespace hunt {

// What the person is told when a file they asked to have saved could not be written.
inline constexpr const char* kSaveFailed = "השמירה לא הצליחה";

// Replaces the file at path whole. The bytes go to a temporary file of a name of its own
// beside the target (so two writers of one path never share it), are flushed to disk, and
// the temporary file is then renamed over the target. A reader sees the old file or the new
// one, never a part; an interrupted write leaves the old file whole. The temporary file is
// removed when any step fails. The folder is created when missing; the file gets 0644.
FileError writeFileSafe(const std::string& path, std::string_view bytes);

// Writes a new file for the person (mode 0644), refusing to replace anything that exists at
// path (also a link). A file that cannot be written whole is removed again.
CreateStatus createFile(const std::string& path, std::string_view bytes);

// Turns a hunt's title into a file name without extension: the controls of writing
// direction are dropped, bytes that are not UTF-8 become U+FFFD, runs of characters that
// file names cannot hold become one space, white space is trimmed and collapsed, dots and spaces
// are dropped from the end, a name that Windows keeps for a device (CON, NUL, COM1, LPT1 and
// the like, with or without an extension) gets an underscore after it, and at most 60
// characters are kept. Empty gives the fallback. The result never holds a path separator,
// is never "." or "..", and names a file on Windows as on Linux.
std::string safeName(std::string_view name, std::string_view fallback);

// How many names freePath tries before it gives up.
inline constexpr int kFreePathBound = 10000;

// The first of folder/base+ext, folder/base (2)+ext, folder/base (3)+ext, ... that does not
// exist. A candidate counts as free only when the check says it is absent; any other
// answer (an error too) counts as taken. Nothing is created. Gives nothing after `bound`
// candidates, so an unreadable folder cannot make the search endless.
std::optional<std::string> freePath(const std::string& folder, const std::string& base,
                                    const std::string& ext, int bound = kFreePathBound);

// The same, also passing over candidates that `taken` reports: names another task of this
// process has claimed for a file it has not written yet.
std::optional<std::string> freePath(const std::string& folder, const std::string& base,
                                    const std::string& ext,
                                    const std::function<bool(const std::string&)>& taken,
                                    int bound = kFreePathBound);

// The base name of a file for the person: safeName of the title (fallback the program's
// title), cut at a character's end where needed so that it, `label`, `ext` and any numbering
// that freePath adds fit one file name (kMaxNameLength), then `label`.
std::string outputBase(std::string_view title, std::string_view label, std::string_view ext);

// Gives the whole file at temp (in folder) the first free name of folder/base+ext,
// folder/base (2)+ext, ... without ever replacing a file: a name taken between the check and
// the move is passed over. The final path, or nothing (temp then stays for the caller, and
// err, when given, receives the file system's text of a failed move).
std::optional<std::string> placeNumbered(const std::string& temp, const std::string& folder,
                                         const std::string& base, const std::string& ext,
                                         std::string* err = nullptr);

// Writes a new file for the person in folder named base+ext, numbered by freePath when
// taken. The bytes go to a temporary file in the same folder and reach the disk first, so
// the final name only ever shows the whole file; an interrupted write leaves the temporary
// file (removed at a later start, see leftovers.h). The file's path, or nothing when it
// could not be written whole.
std::optional<std::string> writeNumbered(const std::string& folder, const std::string& base,
                                         const std::string& ext, std::string_view bytes);

}  // namespace hunt
