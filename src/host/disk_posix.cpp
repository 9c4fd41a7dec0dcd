// POSIX form of the file system layer. Files and folders are made with fixed modes whatever
// the umask, and a replacement is flushed before and after the rename, so that a power cut
// leaves the old file or the new one, never a part.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "host/disk.h"

namespace hunt {
namespace {

std::string sysError(const char* op, const std::string& path, int err) {
  return std::string(op) + " " + path + ": " + std::generic_category().message(err);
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

std::string joinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  return a.back() == '/' ? a + b : a + "/" + b;
}

std::string parentDir(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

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

CreateStatus createNewFile(const std::string& path, std::string_view bytes, bool flush,
                           std::string* err) {
  // O_EXCL also refuses a dangling link, so the write can never land outside the folder.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (err) *err = sysError("open", path, errno);
    return errno == EEXIST ? CreateStatus::exists : CreateStatus::failed;
  }
  std::string failure;
  if (::fchmod(fd, 0644) != 0)
    failure = sysError("chmod", path, errno);
  else if (!writeAll(fd, bytes))
    failure = sysError("write", path, errno);
  else if (flush && ::fsync(fd) != 0)
    failure = sysError("sync", path, errno);
  if (::close(fd) != 0 && failure.empty()) failure = sysError("close", path, errno);
  if (failure.empty()) return CreateStatus::ok;
  ::unlink(path.c_str());
  if (err) *err = failure;
  return CreateStatus::failed;
}

FileError replaceFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return sysError("rename", from, errno);
  syncDir(parentDir(to));
  return std::nullopt;
}

CreateStatus moveNew(const std::string& from, const std::string& to, std::string* err) {
  int e = 0;
#ifdef RENAME_NOREPLACE
  // One step that refuses an existing target; file systems that cannot do it (some network
  // and FUSE ones) say EINVAL, and a kernel before 3.15 ENOSYS.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    syncDir(parentDir(to));
    return CreateStatus::ok;
  }
  e = errno;
  if (e != EINVAL && e != ENOSYS && e != ENOTSUP) {
    if (err) *err = sysError("rename", from, e);
    return e == EEXIST ? CreateStatus::exists : CreateStatus::failed;
  }
#endif
  // A hard link also refuses an existing target; the first name goes once the second holds.
  if (::link(from.c_str(), to.c_str()) != 0) {
    e = errno;
    if (err) *err = sysError("link", from, e);
    return e == EEXIST ? CreateStatus::exists : CreateStatus::failed;
  }
  ::unlink(from.c_str());
  syncDir(parentDir(to));
  return CreateStatus::ok;
}

std::size_t nameLength(std::string_view name) {
  return name.size();
}

FileError removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return sysError("remove", path, errno);
  return std::nullopt;
}

bool pathFree(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::vector<FolderEntry> listFolder(const std::string& dir) {
  std::vector<FolderEntry> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    FolderEntry entry;
    entry.name = e->d_name;
    if (entry.name == "." || entry.name == "..") continue;
    struct stat st;
    if (::stat(joinPath(dir, entry.name).c_str(), &st) == 0) {
      entry.regular = S_ISREG(st.st_mode);
      entry.timeKnown = true;
      entry.seconds = st.st_mtim.tv_sec;
      entry.nanos = st.st_mtim.tv_nsec;
    }
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  return out;
}

}  // namespace hunt
