// Conversion between the program's text form (UTF-8) and UTF-16, the form of every Windows
// system call. Kept apart from the Windows files so that it is tested on every system.
// Neither direction fails: a malformed sequence (a stray byte, an overlong or surrogate
// encoding, a lone surrogate) becomes U+FFFD, one for each bad unit.
#pragma once

#include <string>
#include <string_view>

namespace hunt {

std::u16string toUTF16(std::string_view utf8);
std::string fromUTF16(std::u16string_view utf16);

// Appends the UTF-8 form of `cp`, which must be a scalar value (at most U+10FFFF, no
// surrogate).
void appendUTF8(std::string& out, char32_t cp);

}  // namespace hunt
