// Start-up: bind the program's port or defer to a copy that already holds it, open the
// first window, serve, and let the watchdog end the process when no window is left.
#pragma once

namespace hunt {

// The start-up sequence; returns only when the process is to end.
void run();

}  // namespace hunt
