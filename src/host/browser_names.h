// The Chromium-family browsers that the Linux form looks for on the search path, in order
// of preference. tools/ensure_browser.sh reads the same list from this file (the quoted
// names of kBrowserNames), so `make run` installs a browser exactly when the program would
// find none.
#pragma once

namespace hunt {

inline constexpr const char* kBrowserNames[] = {
    "microsoft-edge", "microsoft-edge-stable", "google-chrome", "google-chrome-stable",
    "chromium",       "chromium-browser",
};

}  // namespace hunt
