// File helpers: whole-file replacement, new files for the person, file names from titles,
// numbered free paths and RFC 3339 times. The operations that touch the file system
// directly (makeDirs, writeFileSafe, createFile) use POSIX calls and are kept apart here, so
// that a Windows form can take their place behind the same header.
#include "store/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/desktop.h"
#include "host/process.h"

namespace hunt {
namespace {

std::string sysError(const char* op, const std::string& path, int err) {
  return std::string(op) + " " + path + ": " + std::generic_category().message(err);
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Writes all bytes, resuming after interruptions and short writes; errno on failure.
bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes a folder's entries, so that a rename in it survives a power cut. Best effort: a
// file system that cannot do it loses nothing that a crash of this process could.
void syncDir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// --- Operations on the file system (POSIX form) ---

FileError makeDirs(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  for (std::size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (::mkdir(part.c_str(), 0755) == 0) {
      ::chmod(part.c_str(), 0755);  // the mode must not depend on the umask
    } else if (errno != EEXIST) {
      return sysError("mkdir", part, errno);
    }
  }
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return sysError("stat", dir, errno);
  if (!S_ISDIR(st.st_mode)) return sysError("mkdir", dir, ENOTDIR);
  return std::nullopt;
}

FileError writeFileSafe(const std::string& path, std::string_view bytes) {
  std::string dir = parentOf(path);
  if (FileError e = makeDirs(dir)) return e;
  // A name of its own per write: two writers of one path never write into the same file.
  std::string tmp = path + ".tmp-" + randomHex(8);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return sysError("open", tmp, errno);
  FileError err;
  if (::fchmod(fd, 0644) != 0)
    err = sysError("chmod", tmp, errno);
  else if (!writeAll(fd, bytes))
    err = sysError("write", tmp, errno);
  else if (::fsync(fd) != 0)
    err = sysError("sync", tmp, errno);
  if (::close(fd) != 0 && !err) err = sysError("close", tmp, errno);
  if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = sysError("rename", tmp, errno);
  if (err) {
    ::unlink(tmp.c_str());
    return err;
  }
  syncDir(dir);
  return std::nullopt;
}

CreateStatus createFile(const std::string& path, std::string_view bytes) {
  // O_EXCL also refuses a dangling link, so the write can never land outside the folder.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? CreateStatus::exists : CreateStatus::failed;
  bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes);
  if (::close(fd) != 0) ok = false;
  if (ok) return CreateStatus::ok;
  ::unlink(path.c_str());
  return CreateStatus::failed;
}

bool readFile(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  out.clear();
  if (ok) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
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
  // 5. At most 60 characters; what the cut leaves at the end stays.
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
  namespace fs = std::filesystem;
  for (int n = 1; n <= bound; ++n) {
    std::string name = n == 1 ? base + ext : base + " (" + std::to_string(n) + ")" + ext;
    std::string candidate = joinPath(folder, name);
    if (taken && taken(candidate)) continue;
    std::error_code ec;
    if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate;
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
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return rfc3339(seconds, nanos, 0);
  return rfc3339(seconds, nanos, static_cast<int>(tm.tm_gmtoff));
}

}  // namespace hunt
