// Joining arguments into one Windows command line by the standard quoting rules (those of
// CommandLineToArgvW and the C runtime), so that every argument arrives as it was given:
// one with spaces or quotes is quoted, and backslashes before a quote are doubled. Kept
// apart from the Windows files so that it is tested on every system.
#pragma once

#include <string>
#include <vector>

namespace hunt {

std::string quoteArgument(const std::string& arg);
std::string commandLine(const std::vector<std::string>& args);

}  // namespace hunt
