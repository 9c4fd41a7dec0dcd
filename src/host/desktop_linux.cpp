// Linux form of the desktop services: XDG folders, a Chromium-family browser on the search
// path for program windows, xdg-open for links, files and folders, the freedesktop file
// manager interface for showing a file selected, and zenity or kdialog for the message box.
// Tests replace the browser and the opener through HUNT_BROWSER and HUNT_OPENER
// (host/seams.h).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/app_info.h"
#include "host/browser_names.h"
#include "host/desktop.h"
#include "host/runner.h"
#include "host/seams.h"
#include "host/task.h"

namespace hunt {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string tempDir() {
  std::string t = env("TMPDIR");
  return t.empty() ? "/tmp" : t;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool isExecutable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The first executable of that name on PATH, or "".
std::string findOnPath(const std::string& name) {
  std::string path = env("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty() && isExecutable(dir + "/" + name)) return dir + "/" + name;
    start = end + 1;
  }
  return {};
}

// A folder from an XDG variable, else the home-relative default, else the temporary folder.
std::string xdgDir(const char* var, const char* homeRelative) {
  std::string base = env(var);
  if (base.empty() || base[0] != '/') {
    std::string home = env("HOME");
    if (home.empty()) return joinPath(tempDir(), std::string(appInfo.ID));
    base = home + "/" + homeRelative;
  }
  return joinPath(base, std::string(appInfo.ID));
}

// Runs a process to its end; true when it exited with status 0.
bool runToEnd(const std::vector<std::string>& args,
              std::optional<std::chrono::milliseconds> deadline = std::nullopt) {
  RunResult r = runProcess(args, deadline);
  return r.started && !r.timedOut && r.exitCode == 0;
}

// The command that opens addresses, files and folders.
std::string opener() {
  std::string o = seams().opener;
  return o.empty() ? std::string("xdg-open") : o;
}

// Reads XDG_DOCUMENTS_DIR from the user-dirs file: a line XDG_DOCUMENTS_DIR="$HOME/Docs".
std::string userDirsDocuments(const std::string& home) {
  std::string cfg = env("XDG_CONFIG_HOME");
  if (cfg.empty()) cfg = home + "/.config";
  std::ifstream in(cfg + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty() && v[0] == '/' && v != home && v != home + "/") return v;
  }
  return {};
}

bool runningAsRoot() {
  return ::geteuid() == 0;
}

}  // namespace

std::string configDir() {
  return xdgDir("XDG_CONFIG_HOME", ".config");
}
std::string localDir() {
  return xdgDir("XDG_DATA_HOME", ".local/share");
}

std::string documentsDir() {
  std::string fromEnv = env("XDG_DOCUMENTS_DIR");
  if (!fromEnv.empty() && fromEnv[0] == '/') return fromEnv;
  std::string home = env("HOME");
  if (home.empty()) return "Documents";
  std::string fromFile = userDirsDocuments(home);
  return fromFile.empty() ? joinPath(home, "Documents") : fromFile;
}

std::string edgePath() {
  std::string forced = seams().browser;
  if (!forced.empty()) return exists(forced) ? forced : std::string();
  for (const char* name : kBrowserNames) {
    std::string p = findOnPath(name);
    if (!p.empty()) return p;
  }
  return {};
}

std::vector<std::string> browserPlatformArgs() {
  // Chromium refuses to start as root without its sandbox switched off; --test-type hides
  // the warning bar that this switch would bring.
  if (runningAsRoot()) return {"--no-sandbox", "--test-type"};
  return {};
}

bool openApp(const std::string& address, int width, int height, bool fallback) {
  std::string browser = edgePath();
  if (!browser.empty()) {
    std::vector<std::string> args = {
        browser,
        "--app=" + address,
        "--user-data-dir=" + joinPath(localDir(), "window"),
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-features=Translate",
        "--autoplay-policy=no-user-gesture-required",
        "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
    for (auto& a : browserPlatformArgs()) args.push_back(std::move(a));
    if (startDetached(args, Show::window)) return true;
  }
  if (fallback) openBrowser(address);
  return false;
}

void openBrowser(const std::string& address) {
  startDetached({opener(), address});
}

void openFile(const std::string& path) {
  startDetached({opener(), path});
}

std::string fileURL(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void selectInFolder(const std::string& path) {
  std::string forced = seams().opener;
  if (!forced.empty()) {
    startDetached({forced, "--select", path});
    return;
  }
  // The freedesktop file manager interface shows the file selected where the desktop
  // offers it; elsewhere the folder itself is opened. The call is awaited on a thread of
  // its own, so the caller still returns at once.
  std::string folder = parentDir(path);
  std::string gdbus = findOnPath("gdbus");
  bool started = startTask([gdbus, path, folder] {
    if (gdbus.empty() ||
        !runToEnd(
            {gdbus, "call", "--session", "--timeout", "5", "--dest", "org.freedesktop.FileManager1",
             "--object-path", "/org/freedesktop/FileManager1", "--method",
             "org.freedesktop.FileManager1.ShowItems", "['" + fileURL(path) + "']", ""},
            std::chrono::seconds(10)))
      openFile(folder);
  });
  if (!started) openFile(folder);  // the folder at least, without waiting on the call
}

void announce(const std::string& address) {
  if (::isatty(STDERR_FILENO))
    std::fprintf(stderr, "%s: %s\n", appInfo.Title.data(), address.c_str());
}

void messageBox(const std::string& text) {
  std::string title(appInfo.Title);
  std::vector<std::string> args;
  if (!env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty()) {
    if (std::string z = findOnPath("zenity"); !z.empty())
      args = {z, "--info", "--title=" + title, "--text=" + text};
    else if (std::string k = findOnPath("kdialog"); !k.empty())
      args = {k, "--title", title, "--msgbox", text};
  }
  if (!args.empty()) {
    // The one process the program waits for: the box is modal.
    if (runToEnd(args)) return;
  }
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

}  // namespace hunt
