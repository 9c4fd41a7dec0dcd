// Ids of jobs and saved works: 20 lowercase hex digits from 10 bytes of the system's
// cryptographic source. A saved work's id is its file's name, so every id that comes from
// outside is checked with isID before it names anything.
#pragma once

#include <string>
#include <string_view>

namespace hunt {

// A fresh id.
std::string newID();

// Whether the text is exactly 20 characters from 0123456789abcdef.
bool isID(std::string_view text);

// Whether every character of the text is one of 0123456789abcdef (true for no text).
bool isLowerHex(std::string_view text);

}  // namespace hunt
