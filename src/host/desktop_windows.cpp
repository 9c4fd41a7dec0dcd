// Windows form of the desktop services: the known folders, Microsoft Edge in app mode for
// program windows (else the default browser), the shell's URL handler for links, files and
// folders, Explorer for showing a file selected, and MessageBoxW for the one message box.
// The three system functions the folders and the box need are resolved from their
// libraries on first use, from the system folder only.
// Tests replace the browser and the opener through HUNT_BROWSER and HUNT_OPENER
// (host/seams.h).
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/app_info.h"
#include "host/desktop.h"
#include "host/runner.h"
#include "host/seams.h"
#include "host/win32.h"

namespace hunt {
namespace {

// FOLDERID_Documents, {FDD39AD0-238F-46AF-ADB4-6C85480369C7}.
constexpr GUID kDocumentsFolder = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};

using MessageBoxWFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
using SHGetKnownFolderPathFn = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
using CoTaskMemFreeFn = void(WINAPI*)(LPVOID);

MessageBoxWFn messageBoxW() {
  static const MessageBoxWFn fn = win::systemFunction<MessageBoxWFn>(L"user32.dll", "MessageBoxW");
  return fn;
}
SHGetKnownFolderPathFn knownFolderPath() {
  static const SHGetKnownFolderPathFn fn =
      win::systemFunction<SHGetKnownFolderPathFn>(L"shell32.dll", "SHGetKnownFolderPath");
  return fn;
}
CoTaskMemFreeFn coTaskMemFree() {
  static const CoTaskMemFreeFn fn =
      win::systemFunction<CoTaskMemFreeFn>(L"ole32.dll", "CoTaskMemFree");
  return fn;
}

bool exists(const std::string& path) {
  return ::GetFileAttributesW(win::wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder in the variable, then the program's id; the temporary folder when it is unset.
std::string appDataDir(const char* var) {
  std::string base = win::env(var);
  if (base.empty()) base = win::tempDir();
  return joinPath(base, std::string(appInfo.ID));
}

// The path of a system program: the system folder's copy, which a file of that name in
// the current folder or early on PATH cannot stand in for; its bare name when the system
// folder cannot be had.
std::string systemProgram(const char* name, bool windowsFolder) {
  wchar_t buf[MAX_PATH];
  UINT n =
      windowsFolder ? ::GetWindowsDirectoryW(buf, MAX_PATH) : ::GetSystemDirectoryW(buf, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return name;
  return joinPath(win::narrow(std::wstring_view(buf, n)), name);
}

// Opens an address, a document or a folder through the shell's URL protocol handler.
void shellOpen(const std::string& target) {
  std::string forced = seams().opener;
  if (!forced.empty()) {
    startDetached({forced, target});
    return;
  }
  startDetached({systemProgram("rundll32.exe", false), "url.dll,FileProtocolHandler", target});
}

}  // namespace

std::string configDir() {
  return appDataDir("AppData");
}
std::string localDir() {
  return appDataDir("LocalAppData");
}

std::string documentsDir() {
  SHGetKnownFolderPathFn get = knownFolderPath();
  PWSTR path = nullptr;
  if (get && SUCCEEDED(get(kDocumentsFolder, 0, nullptr, &path)) && path) {
    std::string out = win::narrow(std::wstring_view(path, ::wcsnlen(path, 32768)));
    if (CoTaskMemFreeFn release = coTaskMemFree()) release(path);
    if (!out.empty()) return out;
  } else if (path) {
    if (CoTaskMemFreeFn release = coTaskMemFree()) release(path);
  }
  std::string profile = win::env("USERPROFILE");
  return profile.empty() ? std::string("Documents") : joinPath(profile, "Documents");
}

std::string edgePath() {
  std::string forced = seams().browser;
  if (!forced.empty()) return exists(forced) ? forced : std::string();
  for (const char* var : {"ProgramFiles(x86)", "ProgramFiles", "LocalAppData"}) {
    std::string base = win::env(var);
    if (base.empty()) continue;
    std::string path = joinPath(base, "Microsoft\\Edge\\Application\\msedge.exe");
    if (exists(path)) return path;
  }
  return {};
}

std::vector<std::string> browserPlatformArgs() {
  return {};
}

bool openApp(const std::string& address, int width, int height, bool fallback) {
  std::string edge = edgePath();
  if (!edge.empty() &&
      startDetached({edge, "--app=" + address, "--user-data-dir=" + joinPath(localDir(), "window"),
                     "--no-first-run", "--no-default-browser-check", "--disable-features=Translate",
                     "--autoplay-policy=no-user-gesture-required",
                     "--window-size=" + std::to_string(width) + "," + std::to_string(height)},
                    Show::window))
    return true;
  if (fallback) openBrowser(address);
  return false;
}

void openBrowser(const std::string& address) {
  shellOpen(address);
}

void openFile(const std::string& path) {
  shellOpen(path);
}

void selectInFolder(const std::string& path) {
  std::string forced = seams().opener;
  if (!forced.empty()) {
    startDetached({forced, "--select", path});
    return;
  }
  startDetached({systemProgram("explorer.exe", true), "/select,", path}, Show::window);
}

// A GUI program has no console; started from one (or from a test that reads its error
// stream), it still writes the line there, after the program's title.
static void toErrorStream(const std::string& text) {
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  DWORD type = ::GetFileType(err);
  if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) return;
  std::string line = std::string(appInfo.Title) + ": " + text + "\n";
  DWORD wrote = 0;
  ::WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
}

void announce(const std::string& address) {
  toErrorStream(address);
}

void messageBox(const std::string& text) {
  // One OK button, the information icon, the text aligned right and read right to left.
  constexpr UINT kStyle = MB_OK | MB_ICONINFORMATION | MB_RIGHT | MB_RTLREADING;
  static_assert(kStyle == 0x00180040);
  // A right-to-left mark after the text holds the closing full stop at the left end of the
  // line even where the reading-order flag is not honoured (wine lays the line out left to
  // right and put the stop beside the first word); where it is honoured the mark changes
  // nothing.
  const std::string rlm = "\xE2\x80\x8F";
  // As on Linux without a desktop, the text also goes to an error stream that is there.
  toErrorStream(text);
  if (MessageBoxWFn box = messageBoxW())
    box(nullptr, win::wide(text + rlm).c_str(), win::wide(appInfo.Title).c_str(), kStyle);
}

}  // namespace hunt
