// Windows form of the lock file: LockFileEx on its first byte, which every process
// honours and the system drops when the handle closes. Tried without waiting in a loop
// that stops at the deadline, since a waiting LockFileEx has no time limit of its own.
#include <algorithm>
#include <thread>

#include "host/file_lock.h"
#include "host/win32.h"

namespace hunt {

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait) {
  HANDLE h = ::CreateFileW(win::wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error_ = "open " + path + ": " + win::errorText(::GetLastError());
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    OVERLAPPED at{};
    if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      held_ = true;
      return;
    }
    DWORD e = ::GetLastError();
    if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) {
      error_ = "lock " + path + ": " + win::errorText(e);
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

FileLock::~FileLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // drops the lock too
}

}  // namespace hunt
