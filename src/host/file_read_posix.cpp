// POSIX form of the capped read. The file is opened without blocking, so a pipe or a device
// of that name is refused rather than waited on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/file_read.h"

namespace hunt {

ReadStatus readFileUpTo(const std::string& path, std::size_t cap, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ReadStatus::failed;
  struct stat st;
  ReadStatus status = ReadStatus::ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    status = ReadStatus::failed;
  else if (static_cast<unsigned long long>(st.st_size) > cap)
    status = ReadStatus::tooLarge;
  else
    out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  while (status == ReadStatus::ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) status = ReadStatus::failed;
      continue;
    }
    if (out.size() + static_cast<std::size_t>(n) > cap)
      status = ReadStatus::tooLarge;
    else
      out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (status != ReadStatus::ok) out.clear();
  return status;
}

}  // namespace hunt
