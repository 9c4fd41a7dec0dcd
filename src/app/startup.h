// Start-up: bind the program's port or defer to a copy that already holds it, open the
// first window (holding a hunt file given by path), serve, and let the watchdog end the
// process when no window is left.
#pragma once

#include <string>
#include <vector>

namespace hunt {

// The start-up sequence; returns only when the process is to end. The first argument, when
// there is one, is the path of a hunt file to open in the editor window.
void run(const std::vector<std::string>& args);

}  // namespace hunt
