// File helpers: whole-file replacement, new files for the person, file names from titles,
// numbered free paths and RFC 3339 times, all built on the platform's file primitives.
#include "store/files.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/disk.h"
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

// One character of a UTF-8 text: its code point and its bytes. A byte that does not start a
// valid sequence is a character of its own, with code point U+FFFD.
struct Char {
  char32_t cp;
  std::string_view bytes;
};

std::vector<Char> decodeUTF8(std::string_view s) {
  std::vector<Char> out;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80         ? 1
                      : (c >> 5) == 6  ? 2
                      : (c >> 4) == 14 ? 3
                      : (c >> 3) == 30 ? 4
                                       : 0;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    bool ok = len > 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (d & 0x3F);
    }
    if (!ok) {
      out.push_back({0xFFFD, s.substr(i, 1)});
      ++i;
      continue;
    }
    out.push_back({cp, s.substr(i, len)});
    i += len;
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
  std::vector<Char> chars = decodeUTF8(cleaned);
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

std::optional<std::string> writeNumbered(const std::string& folder, const std::string& base,
                                         const std::string& ext, std::string_view bytes) {
  constexpr int kCreateTries = 100;
  for (int i = 0; i < kCreateTries; ++i) {
    std::optional<std::string> path = freePath(folder, base, ext);
    if (!path) return std::nullopt;
    CreateStatus s = createFile(*path, bytes);
    if (s == CreateStatus::ok) return path;
    if (s == CreateStatus::failed) return std::nullopt;
  }
  return std::nullopt;
}

// --- Times ---

namespace {

// Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

}  // namespace

std::string rfc3339(std::int64_t seconds, std::int64_t nanos, int offsetSeconds) {
  std::int64_t local = seconds + offsetSeconds;
  std::int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  std::int64_t secOfDay = local - days * 86400;
  std::int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(y), m, d,
                static_cast<int>(secOfDay / 3600), static_cast<int>(secOfDay / 60 % 60),
                static_cast<int>(secOfDay % 60));
  std::string out = buf;
  if (nanos > 0) {
    std::snprintf(buf, sizeof buf, ".%09lld", static_cast<long long>(nanos % 1000000000));
    std::string frac = buf;
    while (frac.back() == '0') frac.pop_back();
    out += frac;
  }
  if (offsetSeconds == 0) return out + "Z";
  int off = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', off / 3600,
                off / 60 % 60);
  return out + buf;
}

std::string localRFC3339(std::int64_t seconds, std::int64_t nanos) {
  return rfc3339(seconds, nanos, utcOffsetAt(seconds));
}

}  // namespace hunt
