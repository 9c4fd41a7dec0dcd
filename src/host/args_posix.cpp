// POSIX form of the program's arguments: main's own, which are bytes as the shell gave them.
#include "host/args.h"

namespace hunt {

std::vector<std::string> programArgs(int argc, char** argv) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
  return out;
}

}  // namespace hunt
