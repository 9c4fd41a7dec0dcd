// A hunt file handed to the program by path (a double-click on a .hunt file, or a path on
// the command line), and the way it reaches an editor window. The process that was given
// the path reads and checks the file itself (a size cap, one JSON value, a hunt record);
// the hunt then rides a job, like the game and print windows' data, to an editor window
// whose address names that job, and the editor page loads it from there as it starts.
// Nothing here writes to the saved works or the draft: the page treats the hunt as a file
// the person chose, with the same message and the same way back.
//
// When a copy of the program already runs, the new process hands the checked hunt over
// with /api/open (token, Host guard, own pages only, the API's body cap) and ends; the
// running copy checks it again and opens the window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "server/api.h"
#include "server/http.h"

namespace hunt {

// The refusal of a file that is not a hunt, as the editor's own file chooser words it.
inline constexpr const char* kNotHunt = "הקובץ הזה לא קובץ חיפוש.";
// The refusal of a file that cannot be read at all.
inline constexpr const char* kCannotRead = "לא הצלחנו לפתוח את הקובץ. אולי הוא הועבר או נמחק?";

// Whether text is one JSON object (white space around it allowed) whose member "kind" is
// the string "hunt"; with repeated members the last one counts, as in the page.
bool isHunt(std::string_view text);

struct HuntFile {
  std::string data;   // the hunt's JSON text, without a byte-order mark
  std::string error;  // the message for the person; empty when data holds a hunt
};

// Reads and checks the file at path. A file too large for the hand-over is no hunt.
HuntFile readHuntFile(const std::string& path);

// The body of the hand-over request for a checked hunt.
std::string handOverBody(const std::string& data);

// Stores the hunt as a job and gives the editor address that opens it.
std::string huntWindowAddress(std::string data);

// /api/open: the hand-over. Checks the posted `data`, then opens an editor window holding
// it in a task of its own; it saves nothing.
ApiResult apiOpen(Request& req);

// /api/file: the hunt of the job named by `id`, for the editor window that it opened.
ApiResult apiFile(Request& req);

}  // namespace hunt
