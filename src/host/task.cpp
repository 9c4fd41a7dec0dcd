// Detached tasks over std::thread, which reports a thread it cannot make by throwing
// std::system_error; that throw is turned into a plain answer here.
#include "host/task.h"

#include <exception>
#include <thread>

namespace hunt {

bool startTask(std::function<void()> work) noexcept {
  try {
    std::thread([work = std::move(work)] {
      try {
        work();
      } catch (...) {
        // A task's failure stays inside it: an escaping exception would end the program.
      }
    }).detach();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace hunt
