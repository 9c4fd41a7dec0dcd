// Fixtures shared by the unit tests on every system: beside the temporary folders and
// whole-file reads of all tests (support/files.h), environment variables set for one scope
// and whole-file writes through the program's own file layer.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "host/disk.h"
#include "host/seams.h"
#include "support/files.h"

#ifdef _WIN32
#include "host/win32.h"
#endif

namespace hunt::test {

// True when the tests run under wine, which lacks a few things of Windows 10 (a rename
// with POSIX semantics over a file that is open).
inline bool underWine() {
#ifdef _WIN32
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

inline void touch(const std::string& path, const std::string& text = "x") {
  removeFile(path);
  createNewFile(path, text, false);
}

// Sets or unsets (nullptr) each variable for one scope, and puts the old values back. The
// program reads its test seams once (host/seams.h), so they are read again each time.
class ScopedEnv {
 public:
  explicit ScopedEnv(const std::map<std::string, const char*>& vars) {
    for (const auto& [k, v] : vars) {
      saved_[k] = get(k);
      set(k, v ? std::optional<std::string>(v) : std::nullopt);
    }
    reloadSeams();
  }
  ScopedEnv(const std::string& name, const char* value)
      : ScopedEnv(std::map<std::string, const char*>{{name, value}}) {}
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (const auto& [k, v] : saved_) set(k, v);
    reloadSeams();
  }

 private:
#ifdef _WIN32
  // The host layer reads the process environment through the system, not the C runtime.
  static std::optional<std::string> get(const std::string& k) {
    std::wstring key = win::wide(k);
    if (::GetEnvironmentVariableW(key.c_str(), nullptr, 0) == 0) return std::nullopt;
    return win::env(k.c_str());
  }
  // Both copies: the C runtime's, which std::getenv reads, and the system's. The runtime
  // drops a variable set to "", so the system's copy is written last.
  static void set(const std::string& k, const std::optional<std::string>& v) {
    std::wstring key = win::wide(k), value = v ? win::wide(*v) : std::wstring();
    ::_wputenv_s(key.c_str(), value.c_str());
    ::SetEnvironmentVariableW(key.c_str(), v ? value.c_str() : nullptr);
  }
#else
  static std::optional<std::string> get(const std::string& k) {
    const char* v = std::getenv(k.c_str());
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void set(const std::string& k, const std::optional<std::string>& v) {
    v ? ::setenv(k.c_str(), v->c_str(), 1) : ::unsetenv(k.c_str());
  }
#endif
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace hunt::test
