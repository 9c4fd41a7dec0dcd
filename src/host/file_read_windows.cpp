// Windows form of the capped read: the path goes to the system as UTF-16, and only a file
// on a disk is read (a named pipe or a device of that name is refused).
#include <string>

#include "host/file_read.h"
#include "host/win32.h"

namespace hunt {

ReadStatus readFileUpTo(const std::string& path, std::size_t cap, std::string& out) {
  out.clear();
  HANDLE h = ::CreateFileW(win::wide(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ReadStatus::failed;
  LARGE_INTEGER size{};
  ReadStatus status = ReadStatus::ok;
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size))
    status = ReadStatus::failed;
  else if (static_cast<unsigned long long>(size.QuadPart) > cap)
    status = ReadStatus::tooLarge;
  else
    out.reserve(static_cast<std::size_t>(size.QuadPart));
  char buf[65536];
  while (status == ReadStatus::ok) {
    DWORD got = 0;
    if (!::ReadFile(h, buf, sizeof buf, &got, nullptr))
      status = ReadStatus::failed;
    else if (got == 0)
      break;
    else if (out.size() + got > cap)
      status = ReadStatus::tooLarge;
    else
      out.append(buf, got);
  }
  ::CloseHandle(h);
  if (status != ReadStatus::ok) out.clear();
  return status;
}

}  // namespace hunt
