// Reading a file that a person handed the program (a path on its command line), with a cap:
// such a file may be anything, and one far larger than any the program writes is refused
// before it is read into memory.
#pragma once

#include <cstddef>
#include <string>

namespace hunt {

enum class ReadStatus { ok, tooLarge, failed };

// Reads the whole regular file at path into out when it holds at most cap bytes. A file
// that cannot be opened or read, or is not a regular file (a folder, a pipe), fails; one
// that is larger than cap, or grows beyond it while it is read, is tooLarge.
ReadStatus readFileUpTo(const std::string& path, std::size_t cap, std::string& out);

}  // namespace hunt
