// Everything that touches the desktop: the program's folders, opening a program window
// (a Chromium-family browser in app mode, else the default browser), opening links, files
// and folders, showing a file selected in the file manager, and the one message box.
// Operations that start a process return as soon as it has started: none waits for it and
// none reports its failure. Folders are computed on each call; nothing is cached.
#pragma once

#include <string>
#include <vector>

#include "host/disk.h"

namespace hunt {

std::string configDir();     // settings: prefs.json, draft.json, saved works
std::string localDir();      // browser profiles of the program's windows
std::string documentsDir();  // the person's Documents folder
std::string outputDir();     // the program's folder under Documents; created when missing

// The program's browser, or "" when none is found.
std::string edgePath();

// Switches that every start of that browser needs on this platform, after its own: as root
// on Linux, Chromium runs only with its sandbox off (and --test-type hides the warning that
// this brings). Empty elsewhere.
std::vector<std::string> browserPlatformArgs();

// Opens the address in a program window of about that size; true when one was started.
// With fallback set, the default browser opens the address when no window can be started.
bool openApp(const std::string& address, int width, int height, bool fallback);

void openBrowser(const std::string& address);
void openFile(const std::string& path);
void selectInFolder(const std::string& path);

// The file: address of an absolute path, every byte but letters, digits and -._~/ written
// as %XX, so a name with #, %, ? or a quote still names its own file. Linux only: its file
// manager is asked for addresses, while Explorer takes the path itself.
std::string fileURL(const std::string& path);

// A modal box with the text and the program's title; returns when it is closed.
void messageBox(const std::string& text);

// Tells a person who started the program from a terminal where it serves, so it can be
// opened by hand where no window can be shown. Silent otherwise.
void announce(const std::string& address);

}  // namespace hunt
