// ASCII-only character rules that formats and protocols share: names compared without
// regard to letter case (HTTP header names, JSON member keys) and hexadecimal digits
// (percent escapes, \u escapes). Bytes outside ASCII are compared and read as they are.
#pragma once

#include <string_view>

namespace hunt {

// Whether a and b are equal when ASCII letters are folded to one case.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The value of a hexadecimal digit (either case), or -1 for any other byte.
int hexDigitValue(char c);

}  // namespace hunt
