// Decoding one UTF-8 character by the table of well-formed byte sequences: the first byte
// fixes the length and the range of the second byte, which is where overlong forms,
// surrogates and values past U+10FFFF are told apart.
#include "host/utf8.h"

namespace hunt {

UTF8Char utf8At(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return {c, 1};
  std::size_t n;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // below: overlong
    if (c == 0xED) hi = 0x9F;  // above: surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;  // below: overlong
    if (c == 0xF4) hi = 0x8F;  // above: past U+10FFFF
  } else {
    return {};
  }
  if (n > s.size() - i) return {};
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char t = b(i + k);
    if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) return {};
    cp = (cp << 6) | (t & 0x3F);
  }
  return {cp, n};
}

}  // namespace hunt
