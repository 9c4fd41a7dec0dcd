// Windows form of the program's arguments: the UTF-16 command line split by the system's
// own rules (CommandLineToArgvW, resolved from shell32.dll on first use), so a path in any
// script arrives whole. Without that function, main's arguments are the fallback.
#include <string>
#include <vector>

#include "host/args.h"
#include "host/win32.h"

namespace hunt {

std::vector<std::string> programArgs(int argc, char** argv) {
  using SplitFn = LPWSTR*(WINAPI*)(LPCWSTR, int*);
  static const SplitFn split = win::systemFunction<SplitFn>(L"shell32.dll", "CommandLineToArgvW");
  std::vector<std::string> out;
  int n = 0;
  LPWSTR* wargs = split ? split(::GetCommandLineW(), &n) : nullptr;
  if (!wargs) {
    for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
    return out;
  }
  for (int i = 1; i < n; ++i) out.push_back(win::narrow(wargs[i]));
  ::LocalFree(wargs);
  return out;
}

}  // namespace hunt
