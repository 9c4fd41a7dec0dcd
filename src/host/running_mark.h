// A mark that a copy of the program is running, for programs other than its own copies:
// the Windows installer and uninstaller look for it and ask the person to close the program
// before they replace or remove its executable. Copies of the program find each other by
// the port instead. The mark lasts as long as the process.
#pragma once

namespace hunt {

// The mark's name: a session-wide named object on Windows.
inline constexpr const char* kRunningMark = "Local\\TovrelHunt.Running";

// Sets the mark; failures are ignored (the installer then only finds out later).
void markRunning();

}  // namespace hunt
