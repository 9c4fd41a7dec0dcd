// UTF-8 to UTF-16 and back: Hebrew, emoji (surrogate pairs) and malformed input, which
// becomes U+FFFD rather than failing or passing through unchecked.
#include "host/utf16.h"

#include <gtest/gtest.h>

namespace hunt {
namespace {

TEST(Utf16, TextRoundTripsExactly) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"ציד אוצרות", u"ציד אוצרות"},
      {"🧭 מצפן", u"\xD83E\xDDED \x05DE\x05E6\x05E4\x05DF"},
      {"C:\\Users\\דנה\\Documents", u"C:\\Users\\דנה\\Documents"},
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\xFFFF\xDBFF\xDFFF"},  // the last of each plane
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(toUTF16(c.utf8), c.utf16);
    EXPECT_EQ(fromUTF16(c.utf16), c.utf8);
  }
}

TEST(Utf16, MalformedUnitsBecomeReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a\xFFz", u"a\xFFFDz"},
      {"\xD7", u"\xFFFD"},                                // cut off
      {"\xC0\xAF", u"\xFFFD\xFFFD"},                      // overlong slash
      {"\xED\xA0\xBD", u"\xFFFD\xFFFD\xFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
      {"\xF0\x9F\xA7", u"\xFFFD\xFFFD\xFFFD"},            // emoji cut in the middle
  };
  for (const auto& c : cases) EXPECT_EQ(toUTF16(c.utf8), c.utf16);
  EXPECT_EQ(fromUTF16(u"x\xD83E"), "x\xEF\xBF\xBD");  // lone high surrogate at the end
  EXPECT_EQ(fromUTF16(u"\xDDEDx"), "\xEF\xBF\xBDx");  // lone low surrogate
  EXPECT_EQ(fromUTF16(u"\xD83E\xD83E\xDDED"), "\xEF\xBF\xBD🧭");
}

}  // namespace
}  // namespace hunt
