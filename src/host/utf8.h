// The program's one UTF-8 decoder. Well-formed means exactly what Unicode allows: no stray
// continuation byte, no sequence cut short, no overlong form, no surrogate (U+D800 to
// U+DFFF), nothing past U+10FFFF. Each caller decides what to do with bytes that are not
// (the JSON scanner refuses them, the others write U+FFFD for each such byte).
#pragma once

#include <cstddef>
#include <string_view>

namespace hunt {

inline constexpr char32_t kReplacementChar = 0xFFFD;

struct UTF8Char {
  char32_t cp = kReplacementChar;
  std::size_t len = 0;  // 0: the bytes at that place start no well-formed character
};

// The character that starts at s[i] (i < s.size()).
UTF8Char utf8At(std::string_view s, std::size_t i);

}  // namespace hunt
