// File helpers: whole-file replacement, new files for the person that appear whole under
// their final names, file names from titles, numbered free paths, all built on the
// platform's file primitives.
#include "store/files.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/app_info.h"
#include "host/disk.h"
#include "host/process.h"
#include "host/utf8.h"
#include "store/leftovers.h"

namespace hunt {

FileError writeFileSafe(const std::string& path, std::string_view bytes) {
  std::string dir = parentDir(path);
  if (FileError e = makeDirs(dir)) return e;
  // A name of its own per write: two writers of one path never write into the same file.
  std::string tmp = tempPathFor(path);
  std::string err;
  if (createNewFile(tmp, bytes, true, &err) != CreateStatus::ok) return err;
  if (FileError e = replaceFile(tmp, path)) {
    removeFile(tmp);
    return e;
  }
  return std::nullopt;
}

CreateStatus createFile(const std::string& path, std::string_view bytes) {
  return createNewFile(path, bytes, false);
}

// --- Names ---

namespace {

// The characters that file names cannot hold:
// < > : " / \ | ? * and the controls U+0000 to U+001F. Scanned by hand, since a regular
// expression engine that recurses per character would overflow on a long run.
bool isBadNameChar(unsigned char c) {
  return c < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr;
}

// White space in the Unicode sense (the property White_Space, as Go's unicode.IsSpace).
bool isUnicodeSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The Unicode controls of writing direction (LRM, RLM, the embeddings and overrides, the
// isolates and the Arabic letter mark). In a file name they can turn its visible order
// around ("txt.exe" shown as "exe.txt"), a known way to disguise a file's type, so names
// never keep them.
bool isDirectionControl(char32_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x061C;
}

// One character of a name: its code point and its bytes.
struct Char {
  char32_t cp;
  std::string_view bytes;
};

// The characters of a UTF-8 text, direction controls left out. Each byte that starts no
// well-formed character (overlong forms and surrogates included) becomes U+FFFD, as the
// Windows form's conversion to UTF-16 makes it, so a name is the same on both systems and
// always valid UTF-8.
std::vector<Char> nameChars(std::string_view s) {
  std::vector<Char> out;
  for (std::size_t i = 0; i < s.size();) {
    UTF8Char c = utf8At(s, i);
    if (c.len == 0) {
      out.push_back({kReplacementChar, "\xEF\xBF\xBD"});
      ++i;
      continue;
    }
    if (!isDirectionControl(c.cp)) out.push_back({c.cp, s.substr(i, c.len)});
    i += c.len;
  }
  return out;
}

// The names Windows keeps for devices: CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 (and
// the superscript-digit forms COM¹ to LPT³), in any case. A file name whose part before the
// first dot, trailing spaces dropped, is one of them opens the device instead of a file, so
// a write "succeeds" and nothing is kept. Refused on every system, so that files can move.
bool isDeviceName(std::string_view stem) {
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  auto upper = [](std::string_view s) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  };
  std::string u = upper(stem);
  if (u == "CON" || u == "PRN" || u == "AUX" || u == "NUL") return true;
  if (u.size() < 4 || (u.compare(0, 3, "COM") != 0 && u.compare(0, 3, "LPT") != 0)) return false;
  std::string_view digit = std::string_view(u).substr(3);
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::string safeName(std::string_view name, std::string_view fallback) {
  // 1. Every run of characters that names cannot hold becomes one space.
  std::string cleaned;
  cleaned.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    if (!isBadNameChar(static_cast<unsigned char>(name[i]))) {
      cleaned += name[i++];
      continue;
    }
    while (i < name.size() && isBadNameChar(static_cast<unsigned char>(name[i]))) ++i;
    cleaned += ' ';
  }
  // 2 and 3. Trim white space and join the words with single spaces.
  std::vector<Char> chars = nameChars(cleaned);
  std::vector<Char> joined;
  bool pendingSpace = false;
  for (const Char& c : chars) {
    if (isUnicodeSpace(c.cp)) {
      pendingSpace = !joined.empty();
      continue;
    }
    if (pendingSpace) joined.push_back({' ', " "});
    pendingSpace = false;
    joined.push_back(c);
  }
  // 4. No dots or spaces at the end.
  while (!joined.empty() && (joined.back().cp == '.' || joined.back().cp == ' ')) joined.pop_back();
  // 5. A device's name gets an underscore after its stem: "con.2" becomes "con_.2".
  std::size_t stemEnd = 0;
  while (stemEnd < joined.size() && joined[stemEnd].cp != '.') ++stemEnd;
  std::string stem;
  for (std::size_t i = 0; i < stemEnd; ++i) stem += joined[i].bytes;
  if (isDeviceName(stem)) {
    while (stemEnd > 0 && joined[stemEnd - 1].cp == ' ') --stemEnd;
    joined.insert(joined.begin() + static_cast<std::ptrdiff_t>(stemEnd), Char{'_', "_"});
  }
  // 6. At most 60 characters; what the cut leaves at the end stays.
  if (joined.size() > 60) joined.resize(60);
  if (joined.empty()) return std::string(fallback);
  std::string out;
  for (const Char& c : joined) out += c.bytes;
  return out;
}

std::optional<std::string> freePath(const std::string& folder, const std::string& base,
                                    const std::string& ext, int bound) {
  return freePath(folder, base, ext, nullptr, bound);
}

std::optional<std::string> freePath(const std::string& folder, const std::string& base,
                                    const std::string& ext,
                                    const std::function<bool(const std::string&)>& taken,
                                    int bound) {
  for (int n = 1; n <= bound; ++n) {
    std::string name = n == 1 ? base + ext : base + " (" + std::to_string(n) + ")" + ext;
    std::string candidate = joinPath(folder, name);
    if (taken && taken(candidate)) continue;
    if (pathFree(candidate)) return candidate;
  }
  return std::nullopt;
}

namespace {

// How far freePath may number a name: " (10000)".
std::string longestNumbering() {
  return " (" + std::to_string(kFreePathBound) + ")";
}

}  // namespace

std::string outputBase(std::string_view title, std::string_view label, std::string_view ext) {
  std::string base = safeName(title, appInfo.Title);
  std::string tail = std::string(label) + longestNumbering() + std::string(ext);
  if (nameLength(base + tail) > kMaxNameLength) {
    // Whole characters off the end until it fits; a space the cut leaves at the end goes too.
    // The characters view the bytes of `base`, which therefore stays as it is until the end.
    std::vector<Char> chars = nameChars(base);
    std::string cut;
    while (!chars.empty()) {
      chars.pop_back();
      cut.clear();
      for (const Char& c : chars) cut += c.bytes;
      if (nameLength(cut + tail) <= kMaxNameLength) break;
    }
    while (!chars.empty() && chars.back().cp == ' ') chars.pop_back();
    cut.clear();
    for (const Char& c : chars) cut += c.bytes;
    base = cut.empty() ? std::string(appInfo.Title) : std::move(cut);
  }
  return base + std::string(label);
}

std::optional<std::string> placeNumbered(const std::string& temp, const std::string& folder,
                                         const std::string& base, const std::string& ext,
                                         std::string* err) {
  constexpr int kMoveTries = 100;
  for (int i = 0; i < kMoveTries; ++i) {
    std::optional<std::string> path = freePath(folder, base, ext);
    if (!path) return std::nullopt;
    CreateStatus s = moveNew(temp, *path, err);
    if (s == CreateStatus::ok) return path;
    if (s == CreateStatus::failed) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> writeNumbered(const std::string& folder, const std::string& base,
                                         const std::string& ext, std::string_view bytes) {
  std::string temp = partPathIn(folder, ext);
  if (createNewFile(temp, bytes, true) != CreateStatus::ok) return std::nullopt;
  std::optional<std::string> path = placeNumbered(temp, folder, base, ext);
  if (!path) removeFile(temp);
  return path;
}

}  // namespace hunt
