// Page assembly: the order of the two passes, no rescanning of inserted text, and the
// script-safe form of data.
#include "server/pages.h"

#include <gtest/gtest.h>

namespace hunt {
namespace {

PagePieces testPieces() {
  PagePieces p;
  // The signature block brings its own __EMBLEM__, so it has to be inserted before the values are
  // filled in.
  p.baseHTML = "[dialogs __EMBLEM__ __TITLE__ __VERSION__]__SIG__";
  p.baseCSS = "[css __TOKEN__]";  // a placeholder inside a shared block survives the first pass
  p.sigHTML = "[sig __EMBLEM__]";
  p.logoPNG = "L";
  p.emblemPNG = "E";
  p.token = "tok";
  p.title = "T";
  p.version = "1.0";
  p.appID = "App";
  return p;
}

TEST(FillPage, SharedBlocksFirstThenValues) {
  std::string page = assemblePage(testPieces(), "__BASEHTML__|__BASECSS__|__APPID__|__LOGO__",
                                  std::nullopt, std::nullopt);
  // RQ== is the base64 of "E" and TA== that of "L", which shows that each image reached its own
  // placeholder.
  EXPECT_EQ(page,
            "[dialogs data:image/png;base64,RQ== T 1.0][sig data:image/png;base64,RQ==]|"
            "[css tok]|App|data:image/png;base64,TA==");
}

// If inserted data were scanned again, the first case would put the real token, "tok", into the
// hunt's text. Of the markup characters only < is escaped in data, so > stays as typed.
TEST(FillPage, DataIsNeverRescanned) {
  struct Case {
    const char* name;
    std::string data;
    std::string expected;
  } cases[] = {
      {"token placeholder typed in a hunt", R"({"c":"__TOKEN__"})", R"({"c":"__TOKEN__"})"},
      {"title placeholder typed in a hunt", R"({"c":"__TITLE__ __DATA__"})",
       R"({"c":"__TITLE__ __DATA__"})"},
      {"closing script tag", R"({"c":"</script><b>"})", R"({"c":"\u003c/script>\u003cb>"})"},
      {"line separators", "{\"c\":\"a\u2028b\u2029c\"}", R"({"c":"a\u2028b\u2029c"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(assemblePage(testPieces(), "x=__DATA__;", c.data, std::nullopt),
              "x=" + c.expected + ";");
  }
}

// Absent values become the literal null, so a script that uses the placeholder as an expression
// still parses. Parts, unlike data, have <, > and & all escaped.
TEST(FillPage, AbsentDataAndPartsAreNull) {
  EXPECT_EQ(assemblePage(testPieces(), "__DATA__/__PARTS__", std::nullopt, std::nullopt),
            "null/null");
  EXPECT_EQ(assemblePage(testPieces(), "__PARTS__", std::nullopt,
                         std::vector<std::string>{"signs", "clues", "<&>"}),
            R"(["signs","clues","\u003c\u0026\u003e"])");
}

// In ___TITLE__ no placeholder starts at the first underscore, so that one is copied and the match
// begins at the second, giving _T. __TITLE_ lacks its last underscore and is left alone.
TEST(FillPage, UnknownAndBrokenPlaceholdersStay) {
  EXPECT_EQ(
      assemblePage(testPieces(), "__NOPE__ ___TITLE__ __TITLE_ _", std::nullopt, std::nullopt),
      "__NOPE__ _T __TITLE_ _");
}

// U+2027 shares its first two UTF-8 bytes with U+2028 and U+2029, so the third byte must be
// checked too.
TEST(ScriptSafe, ReplacesOnlyTheThreeCharacters) {
  EXPECT_EQ(scriptSafe("<>&\u2028\u2029\u2027 é"), "\\u003c>&\\u2028\\u2029\u2027 é");
  EXPECT_EQ(scriptSafe(""), "");
}

// One leftover byte gives two padding signs, two give one, and a full group of three gives none.
// The last case has bytes above 0x7f, which must be taken as unsigned.
TEST(Base64, StandardAlphabetAndPadding) {
  struct Case {
    std::string in, out;
  } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"}};
  for (const auto& c : cases) EXPECT_EQ(base64(c.in), c.out);
}

}  // namespace
}  // namespace hunt
