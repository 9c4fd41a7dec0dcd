// Shared by the Windows forms of the host layer only: the system headers, and the few
// conversions every one of them needs (UTF-8 text to the UTF-16 of the system calls and
// back, environment variables, the system's text for an error code).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/utf16.h"

namespace hunt::win {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

inline std::wstring wide(std::string_view utf8) {
  std::u16string w = toUTF16(utf8);
  return std::wstring(w.begin(), w.end());
}

inline std::string narrow(std::wstring_view utf16) {
  return fromUTF16(
      std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
}

// An environment variable as UTF-8, or "" when it is unset.
inline std::string env(const char* name) {
  std::wstring key = wide(name);
  DWORD n = ::GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  n = ::GetEnvironmentVariableW(key.c_str(), value.data(), n);
  value.resize(n);
  return narrow(value);
}

// The system's own text for an error code, without its final line break.
inline std::string errorText(DWORD code) {
  wchar_t* buf = nullptr;
  DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text = n && buf ? narrow(std::wstring_view(buf, n)) : "error " + std::to_string(code);
  if (buf) ::LocalFree(buf);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

// A function of a system library, or nullptr. The library is loaded from the system folder
// only: a file of its name beside the program (in a downloads folder, say) is never
// loaded in its place, as it would be for a library in the program's import table that is
// not one of the system's known libraries.
template <typename Fn>
Fn systemFunction(const wchar_t* library, const char* name) {
  HMODULE m = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m, name))) : nullptr;
}

// The system's temporary folder, without a final separator.
inline std::string tempDir() {
  wchar_t buf[MAX_PATH + 2];
  DWORD n = ::GetTempPathW(MAX_PATH + 2, buf);
  std::string t = n ? narrow(std::wstring_view(buf, n)) : std::string("C:\\Windows\\Temp");
  while (t.size() > 3 && (t.back() == '\\' || t.back() == '/')) t.pop_back();
  return t;
}

// 100-nanosecond ticks between 1601-01-01, where a FILETIME counts from, and 1970-01-01.
inline constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;

inline std::int64_t ticksOf(FILETIME t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
}

}  // namespace hunt::win
