// The one UTF-8 decoder at the edges of the table of well-formed sequences, and its users
// agreeing on what is UTF-8: the JSON scanner accepts a string exactly when the conversion
// to UTF-16 needs no replacement character.
#include "host/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "host/utf16.h"
#include "json/json_scan.h"

namespace hunt {
namespace {

struct Case {
  std::string bytes;
  char32_t cp;
  std::size_t len;  // 0: not well-formed
};

const Case kCases[] = {
    {"a", 'a', 1},
    {std::string(1, '\0'), 0, 1},
    {"\x7F", 0x7F, 1},
    {"\xC2\x80", 0x80, 2},  // the least two-byte form
    {"\xDF\xBF", 0x7FF, 2},
    {"\xC1\xBF", 0, 0},  // overlong
    {"\xC0\xAF", 0, 0},  // overlong slash
    {"\xE0\xA0\x80", 0x800, 3},
    {"\xE0\x9F\xBF", 0, 0},       // overlong
    {"\xD7\xA9", 0x5E9, 2},       // shin
    {"\xED\x9F\xBF", 0xD7FF, 3},  // the last before the surrogates
    {"\xED\xA0\x80", 0, 0},       // a surrogate
    {"\xED\xBF\xBF", 0, 0},
    {"\xEE\x80\x80", 0xE000, 3},
    {"\xEF\xBF\xBD", 0xFFFD, 3},
    {"\xF0\x90\x80\x80", 0x10000, 4},
    {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong
    {"\xF0\x9F\xA7\xAD", 0x1F9ED, 4},
    {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
    {"\xF5\x80\x80\x80", 0, 0},
    {"\xFF", 0, 0},
    {"\x80", 0, 0},          // a stray continuation byte
    {"\xE2\x82", 0, 0},      // cut short
    {"\xE2\x28\xA1", 0, 0},  // a second byte that continues nothing
};

TEST(Utf8, WellFormedSequencesAndNothingElse) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    UTF8Char got = utf8At(c.bytes, 0);
    EXPECT_EQ(got.len, c.len);
    EXPECT_EQ(got.cp, c.len ? c.cp : kReplacementChar);
    // Read from the middle of a longer text, it sees only its own bytes.
    std::string text = "x" + c.bytes;
    EXPECT_EQ(utf8At(text, 1).len, c.len);
  }
}

TEST(Utf8, TheScannerAndTheConversionAgree) {
  for (const Case& c : kCases) {
    if (c.bytes.size() == 1 && static_cast<unsigned char>(c.bytes[0]) < 0x20) continue;
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    bool wellFormed = c.len == c.bytes.size();
    EXPECT_EQ(validJSON("\"" + c.bytes + "\""), wellFormed);
    bool replaced = toUTF16(c.bytes).find(u'\xFFFD') != std::u16string::npos;
    EXPECT_EQ(replaced, !wellFormed || c.cp == 0xFFFD);
  }
}

}  // namespace
}  // namespace hunt
