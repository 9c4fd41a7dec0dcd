// Background tasks. A thread that cannot be made (the system is out of threads, memory or
// address space) must never end the program, so every detached task starts here and the
// caller decides what to do instead.
#pragma once

#include <functional>

namespace hunt {

// Runs `work` on a detached thread of its own. Returns false, without throwing, when no
// thread could be made; `work` has then not run and the caller picks its fallback.
[[nodiscard]] bool startTask(std::function<void()> work) noexcept;

}  // namespace hunt
