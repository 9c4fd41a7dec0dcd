// Windows command-line quoting: backslashes are literal unless they precede a quote, so
// inside quotes a run of n backslashes before a quote becomes 2n+1, and before the closing
// quote 2n.
#include "host/cmdline.h"

namespace hunt {

std::string quoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  return out + "\"";
}

std::string commandLine(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    if (!out.empty()) out += ' ';
    out += quoteArgument(a);
  }
  return out;
}

}  // namespace hunt
