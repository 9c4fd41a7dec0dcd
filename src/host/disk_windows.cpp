// Windows form of the file system layer. Every path goes to the system as UTF-16, so
// Hebrew folder and file names work whatever the system's code page. A replacement is one
// rename (with POSIX semantics where the system offers them, so that a reader holding the
// old file open does not block it; else MoveFileExW, written through to the disk), so a
// power cut leaves the old file or the new one. Modes do not exist here: files and folders
// take the permissions of their folder.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/disk.h"
#include "host/win32.h"

namespace hunt {
namespace {

std::string sysError(const char* op, const std::string& path, DWORD code) {
  return std::string(op) + " " + path + ": " + win::errorText(code);
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Length of the part of a path that names its root: "C:\", "\\server\share\", "\" or none.
std::size_t rootLength(const std::string& p) {
  if (p.size() >= 2 && p[1] == ':') return p.size() >= 3 && isSeparator(p[2]) ? 3 : 2;
  if (p.size() >= 2 && isSeparator(p[0]) && isSeparator(p[1])) {
    std::size_t server = p.find_first_of("\\/", 2);
    if (server == std::string::npos) return p.size();
    std::size_t share = p.find_first_of("\\/", server + 1);
    return share == std::string::npos ? p.size() : share + 1;
  }
  return !p.empty() && isSeparator(p[0]) ? 1 : 0;
}

bool writeAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD wrote = 0;
    if (!::WriteFile(h, bytes.data(), chunk, &wrote, nullptr)) return false;
    bytes.remove_prefix(wrote);
  }
  return true;
}

void setTime(FolderEntry& e, FILETIME t) {
  std::int64_t ticks = win::ticksOf(t) - win::kUnixEpochTicks;
  e.seconds = ticks >= 0 ? ticks / 10000000 : (ticks - 9999999) / 10000000;
  e.nanos = (ticks - e.seconds * 10000000) * 100;
  e.timeKnown = true;
}

// Follows a link to what it names, as the POSIX form's stat does.
bool followLink(const std::string& path, FolderEntry& e) {
  HANDLE h = ::CreateFileW(win::wide(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  if (!ok) return false;
  e.regular = !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  setTime(e, info.ftLastWriteTime);
  return true;
}

// Renames with POSIX semantics (Windows 10 1607 and later): the target is replaced even
// while a reader holds it open, and that reader goes on reading the old file. false with
// the error when the system or the file system does not offer it.
bool posixReplace(const std::wstring& from, const std::wstring& to, DWORD& err) {
  HANDLE h = ::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    err = ::GetLastError();
    return false;
  }
  std::size_t bytes = to.size() * sizeof(wchar_t);
  std::vector<char> buf(sizeof(FILE_RENAME_INFO) + bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buf.data());
  // The flags share their place with the older ReplaceIfExists; the headers name neither
  // the flags nor FileRenameInfoEx (22) for every target version.
  constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2,
                  kFlags = kReplaceIfExists | kPosixSemantics;
  std::memcpy(buf.data(), &kFlags, sizeof kFlags);
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(bytes);
  std::memcpy(info->FileName, to.data(), bytes);
  bool ok = ::SetFileInformationByHandle(h, static_cast<FILE_INFO_BY_HANDLE_CLASS>(22), info,
                                         static_cast<DWORD>(buf.size()));
  err = ok ? 0 : ::GetLastError();
  ::CloseHandle(h);
  return ok;
}

}  // namespace

std::string joinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  return isSeparator(a.back()) ? a + b : a + "\\" + b;
}

std::string parentDir(const std::string& path) {
  std::size_t root = rootLength(path);
  std::size_t sep = path.find_last_of("\\/");
  if (sep == std::string::npos || sep < root) return root ? path.substr(0, root) : ".";
  return sep + 1 <= root ? path.substr(0, root) : path.substr(0, sep);
}

FileError makeDirs(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  // A folder high up that exists may still refuse creation with "access denied" (a drive's
  // root, another user's profile); only the last failure matters, when the end is missing.
  DWORD lastError = 0;
  for (std::size_t i = rootLength(dir) + 1; i <= dir.size(); ++i) {
    if (i < dir.size() && !isSeparator(dir[i])) continue;
    std::string part = dir.substr(0, i);
    if (!::CreateDirectoryW(win::wide(part).c_str(), nullptr)) {
      DWORD e = ::GetLastError();
      if (e != ERROR_ALREADY_EXISTS && e != ERROR_ACCESS_DENIED) return sysError("mkdir", part, e);
      if (e == ERROR_ACCESS_DENIED) lastError = e;
    }
  }
  DWORD attrs = ::GetFileAttributesW(win::wide(dir).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES)
    return sysError("mkdir", dir, lastError ? lastError : ::GetLastError());
  if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) return sysError("mkdir", dir, ERROR_DIRECTORY);
  return std::nullopt;
}

bool readFile(const std::string& path, std::string& out) {
  // Sharing delete and write lets a writer replace the file while it is read, as on POSIX.
  HANDLE h = ::CreateFileW(win::wide(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  out.clear();
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = ::GetFileType(h) == FILE_TYPE_DISK;
  char buf[65536];
  while (ok) {
    DWORD got = 0;
    if (!::ReadFile(h, buf, sizeof buf, &got, nullptr))
      ok = false;
    else if (got == 0)
      break;
    else
      out.append(buf, got);
  }
  ::CloseHandle(h);
  return ok;
}

CreateStatus createNewFile(const std::string& path, std::string_view bytes, bool flush,
                           std::string* err) {
  std::wstring wpath = win::wide(path);
  // CREATE_NEW refuses anything that exists at the path, a link too.
  HANDLE h = ::CreateFileW(wpath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = ::GetLastError();
    if (err) *err = sysError("open", path, e);
    return e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS ? CreateStatus::exists
                                                               : CreateStatus::failed;
  }
  std::string failure;
  if (!writeAll(h, bytes))
    failure = sysError("write", path, ::GetLastError());
  else if (flush && !::FlushFileBuffers(h))
    failure = sysError("sync", path, ::GetLastError());
  if (!::CloseHandle(h) && failure.empty()) failure = sysError("close", path, ::GetLastError());
  if (failure.empty()) return CreateStatus::ok;
  ::DeleteFileW(wpath.c_str());
  if (err) *err = failure;
  return CreateStatus::failed;
}

FileError replaceFile(const std::string& from, const std::string& to) {
  std::wstring wfrom = win::wide(from), wto = win::wide(to);
  DWORD e = 0;
  if (posixReplace(wfrom, wto, e)) return std::nullopt;
  if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return sysError("rename", from, e);
  // Where that is not offered, MoveFileExW; a reader that opened the target without sharing
  // deletion (another program, a virus scanner) blocks the replacement for a moment; a few short
  // retries ride that out.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (::MoveFileExW(wfrom.c_str(), wto.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return std::nullopt;
    e = ::GetLastError();
    if (e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + attempt * 5));
  }
  return sysError("rename", from, e);
}

CreateStatus moveNew(const std::string& from, const std::string& to, std::string* err) {
  std::wstring wfrom = win::wide(from), wto = win::wide(to);
  DWORD e = 0;
  // Without MOVEFILE_REPLACE_EXISTING the move refuses a target that exists. A scanner that
  // looks at the new file may hold it a moment; short retries ride that out.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (::MoveFileExW(wfrom.c_str(), wto.c_str(), MOVEFILE_WRITE_THROUGH)) return CreateStatus::ok;
    e = ::GetLastError();
    if (e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + attempt * 5));
  }
  if (err) *err = sysError("rename", from, e);
  return e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS ? CreateStatus::exists
                                                             : CreateStatus::failed;
}

std::size_t nameLength(std::string_view name) {
  return win::wide(name).size();
}

FileError removeFile(const std::string& path) {
  if (!::DeleteFileW(win::wide(path).c_str())) {
    DWORD e = ::GetLastError();
    if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) return sysError("remove", path, e);
  }
  return std::nullopt;
}

bool pathFree(const std::string& path) {
  // A name longer than any file system allows can never be made, so it is not free.
  std::size_t sep = path.find_last_of("\\/");
  if (win::wide(sep == std::string::npos ? path : path.substr(sep + 1)).size() > 255) return false;
  if (::GetFileAttributesW(win::wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  DWORD e = ::GetLastError();
  return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
}

std::vector<FolderEntry> listFolder(const std::string& dir) {
  std::vector<FolderEntry> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = ::FindFirstFileExW(win::wide(joinPath(dir, "*")).c_str(), FindExInfoBasic, &fd,
                                FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    FolderEntry entry;
    entry.name = win::narrow(fd.cFileName);
    if (entry.name == "." || entry.name == "..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      followLink(joinPath(dir, entry.name), entry);
    } else {
      entry.regular = !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
      setTime(entry, fd.ftLastWriteTime);
    }
    out.push_back(std::move(entry));
  } while (::FindNextFileW(h, &fd));
  ::FindClose(h);
  return out;
}

}  // namespace hunt
