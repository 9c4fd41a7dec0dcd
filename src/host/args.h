// The program's own arguments, as UTF-8 text. On Windows the C runtime hands main its
// arguments in the system's ANSI code page, which cannot hold a Hebrew file name, so the
// Windows form reads the UTF-16 command line instead.
#pragma once

#include <string>
#include <vector>

namespace hunt {

// The arguments after the program's own name, in order.
std::vector<std::string> programArgs(int argc, char** argv);

}  // namespace hunt
