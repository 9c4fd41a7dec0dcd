// The strict JSON scanner: the grammar, agreement with a full parser, and compact output.
#include "json/json_scan.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace hunt {
namespace {

// Outputs are compared byte for byte, so a number must be copied as text: 2.50 keeps its last
// zero, and the thirty-digit integer would lose digits if it passed through a double. Spaces
// inside a string stay, as in "x y", while those between tokens go.
TEST(CompactJSON, KeepsValueOrderAndNumbersAndEscapesForPages) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" { \"b\" : [1, 2.50] ,\n\t\"a\":\"x y\\\" }\" } ", R"({"b":[1,2.50],"a":"x y\" }"})"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {R"({"t":"</script> & \\"})", R"({"t":"\u003c/script\u003e \u0026 \\"})"},
      {"\"\xE2\x80\xA8\"", "\"\\u2028\""},
      {" null ", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(compactJSON(c.in), c.out);
  }
}

// Nesting is accepted down to 512 levels, and an object counts as a level like an array: 511
// brackets around {"a":1} make 512 and pass, while 512 around {} make 513 and fail. The
// million-bracket case must come back as false, not exhaust the stack.
TEST(ValidJSON, FollowsTheGrammar) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"{}", true},
      {" \n[1, -0.5e+3, 0, true, false, null, \"\"] \t", true},
      {R"({"a":{"b":[{"c":"\"\\\/\b\f\n\r\t\u05e9"}]}})", true},
      {"\"ש\xF0\x9F\xA7\xAD\"", true},
      {"\"\\ud83e\"", true},  // a lone surrogate, as a browser writes a cut emoji
      {"1e400", true},
      {"", false},
      {" ", false},
      {"{} {}", false},
      {"{", false},
      {"[1,]", false},
      {"{\"a\":1,}", false},
      {"{\"a\" 1}", false},
      {"{1:1}", false},
      {"01", false},
      {"-", false},
      {"1.", false},
      {".5", false},
      {"1e", false},
      {"+1", false},
      {"tru", false},
      {"nulls", false},
      {"'a'", false},
      {"\"a\tb\"", false},   // raw control character
      {"\"\\x41\"", false},  // unknown escape
      {"\"\\u12G4\"", false},
      {"\"\xff\"", false},
      {"\"\xC0\xAF\"", false},                                // overlong
      {"\"\xED\xA0\x80\"", false},                            // encoded surrogate
      {"\"\xF4\x90\x80\x80\"", false},                        // beyond U+10FFFF
      {"\"\xE2\x82\"", false},                                // cut sequence
      {"\xEF\xBB\xBF{}", false},                              // byte-order mark
      {std::string(512, '[') + std::string(512, ']'), true},  // the deepest accepted
      {std::string(511, '[') + "{\"a\":1}" + std::string(511, ']'), true},
      {std::string(513, '[') + std::string(513, ']'), false},
      {std::string(512, '[') + "{}" + std::string(512, ']'), false},
      {std::string(1000000, '[') + std::string(1000000, ']'), false},
      {std::string(100000, '['), false},
  };
  for (const auto& c : cases) {
    // The longest case has two million characters, so a failure shows just its first 40.
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(validJSON(c.text), c.valid);
  }
}

// Random byte changes to a few records: the scanner must agree with nlohmann::json, except
// where the grammar allows what that library refuses (lone surrogates, huge numbers).
TEST(ValidJSON, AgreesWithAFullParserOnMutatedRecords) {
  const std::string seeds[] = {
      R"({"v":1,"kind":"hunt","title":"ציד \"גדול\"","seed":2147483647,"teams":[{"name":"א","color":"#e94f4f"}],"stations":[{"place":"מתחת\n","clue":"\u05e9 🧭","task":"","answer":"5 / חמש"}],"x":[1.5e-3,-0,true,false,null,{}]})",
      R"([{"a":[[],{}]},"\\\"\/",12.25E+2])",
  };
  // The fixed seed gives the same mutations on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  const char pool[] = "{}[],:\"\\ -+.0123456789eEtrufalsn\x01\x7f\xc3\xa9\xff\xd7";
  int compared = 0;
  for (const auto& seed : seeds) {
    for (int i = 0; i < 20000; ++i) {
      std::string t = seed;
      int edits = 1 + static_cast<int>(rng() % 3);
      for (int e = 0; e < edits; ++e) {
        // Three erasures at most cannot empty either seed, so the modulus is never zero.
        std::size_t at = rng() % t.size();
        // The array's size counts the terminating NUL; subtracting one keeps it out of the draw.
        char c = pool[rng() % (sizeof pool - 1)];
        switch (rng() % 3) {
          case 0:
            t[at] = c;
            break;
          case 1:
            t.insert(t.begin() + static_cast<long>(at), c);
            break;
          default:
            t.erase(at, 1);
        }
      }
      bool ours = validJSON(t);
      std::string why;
      bool theirs = true;
      try {
        [[maybe_unused]] nlohmann::json parsed = nlohmann::json::parse(t);
      } catch (const nlohmann::json::exception& e) {
        theirs = false;
        why = e.what();
      }
      // The exemption goes by the library's message and applies only when the library refuses. A
      // text it accepts is always compared, so the scanner may be more lenient here but never
      // stricter.
      if (!theirs &&
          (why.find("surrogate") != std::string::npos || why.find("overflow") != std::string::npos))
        continue;
      ++compared;
      ASSERT_EQ(ours, theirs) << t << "\n" << why;
    }
  }
  // Two seeds with 20000 rounds each give 40000 texts. This floor fails the test if the exemption
  // above skips a quarter of them or more, which would leave the agreement poorly proven.
  EXPECT_GT(compared, 30000);
}

}  // namespace
}  // namespace hunt
