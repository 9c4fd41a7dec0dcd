// A lock that processes take in turns: an exclusive lock on a lock file, honoured by every
// copy of the program that runs over the same folder (a mutex guards one process only).
// The lock file holds nothing and is never removed: removing it would let a process lock a
// file that another has just replaced. The lock ends with the object, and with the process
// however it ends, so a copy that crashes never leaves it taken.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace hunt {

class FileLock {
 public:
  // Takes the lock on the file at path, made when missing (mode 0644; its folder must
  // exist), waiting at most `wait` for another holder to let go.
  FileLock(const std::string& path, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return held_; }
  // Why the lock is not held: the file system's text, or empty when the wait ran out.
  const std::string& error() const { return error_; }

 private:
  std::intptr_t handle_ = -1;
  bool held_ = false;
  std::string error_;
};

}  // namespace hunt
