// Line-wise compaction of the program's own scripts and style sheets (see compact.h).
#include "server/compact.h"

#include <vector>

namespace hunt {
namespace {

std::string_view trimLeft(std::string_view s) {
  std::size_t i = s.find_first_not_of(" \t\r");
  return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

std::string_view trimRight(std::string_view s) {
  std::size_t i = s.find_last_not_of(" \t\r");
  return i == std::string_view::npos ? std::string_view() : s.substr(0, i + 1);
}

std::vector<std::string_view> splitLines(std::string_view src) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  // The <= yields a last, empty line after a final line feed, and one empty line for empty text;
  // pos then passes size and the loop ends.
  while (pos <= src.size()) {
    std::size_t end = src.find('\n', pos);
    if (end == std::string_view::npos) end = src.size();
    lines.push_back(src.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

}  // namespace

// Lines are views into src, joined in out. Wherever a line-wise cut is not certain to keep the
// meaning, out is dropped and a copy of the whole source returned.
std::string compactSource(std::string_view src) {
  std::string out;
  out.reserve(src.size());
  bool inBlock = false;
  for (std::string_view raw : splitLines(src)) {
    std::string_view line = trimRight(trimLeft(raw));
    if (inBlock || line.substr(0, 2) == "/*") {
      std::size_t end = line.find("*/", inBlock ? 0 : 2);
      inBlock = end == std::string_view::npos;
      if (!inBlock && end + 2 != line.size()) return std::string(src);  // code after the block
      continue;
    }
    if (line.empty() || line.substr(0, 2) == "//") continue;
    // Empty lines were skipped above, so back() has a character to read.
    if (line.find('`') != std::string_view::npos || line.back() == '\\') return std::string(src);
    out += line;
    out += '\n';
  }
  if (inBlock) return std::string(src);
  return out;
}

}  // namespace hunt
