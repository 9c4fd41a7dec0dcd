// Request bodies and JSON answers.
#include "server/json.h"

#include <gtest/gtest.h>

#include "host/process.h"
#include "json/json_members.h"
#include "json/json_scan.h"

namespace hunt {
namespace {

// The fields are optional so that a test can tell a member that was absent from one that was sent
// empty, zero or false.
struct Record {
  std::optional<std::string> name;
  std::optional<std::int64_t> count;
  std::optional<bool> flag;
  std::optional<std::vector<std::string>> parts;
  std::optional<RawJSON> data;
};

// Binds each member name to the address of a field, whose type decides which JSON values are
// accepted. Fields the body does not set keep what they held, so tests start from a new Record.
bool decode(std::string_view body, Record& r) {
  return decodeBody(body, {{"name", &r.name},
                           {"count", &r.count},
                           {"flag", &r.flag},
                           {"parts", &r.parts},
                           {"data", &r.data}});
}

// The bodies fail in three ways: broken JSON, a whole value that is not an object, and a member of
// the wrong type. A count must be written as an integer, so 1.0 and 1e3 fail although they are
// whole, and 9223372036854775808 is one past the largest int64.
TEST(ReadBody, FailuresOfEveryKind) {
  for (const char* body : {"", "   ", "{", "{\"name\":}", "[1]", "\"text\"", "5", "nul",
                           "{\"name\":1}", "{\"count\":1.0}", "{\"count\":1e3}",
                           "{\"count\":9223372036854775808}", "{\"count\":\"1\"}", "{\"flag\":1}",
                           "{\"parts\":\"a\"}", "{\"parts\":[1]}", "{\"name\":\"\xff\"}",
                           // numbers beyond a double: valid JSON that the library cannot hold
                           "{\"name\":1e400}", "{\"count\":-1e400}", "{\"flag\":5e584}",
                           "{\"parts\":[\"a\",1e400]}", "{\"name\":\"a\",\"NAME\":1e400}"}) {
    SCOPED_TRACE(body);
    Record r;
    EXPECT_FALSE(decode(body, r));
  }
}

TEST(ReadBody, KeysMatchExactlyOrWithoutCaseAndTheLastWins) {
  Record r;
  // An exact match has no priority: all three spellings feed the same field in document order, so
  // "c" replaces "a". The unknown member is passed over without failing the body.
  ASSERT_TRUE(decode(R"({"name":"a","NAME":"b","Name":"c","other":[1,{}]})", r));
  EXPECT_EQ(r.name, "c");
  EXPECT_FALSE(r.count.has_value());
  EXPECT_FALSE(r.parts.has_value());  // absent stays absent, not empty
  EXPECT_FALSE(r.data.has_value());
}

TEST(ReadBody, OnlyTheFirstValueCounts) {
  Record r;
  ASSERT_TRUE(decode(" {\"count\":-9223372036854775808} trailing {garbage", r));
  EXPECT_EQ(r.count, INT64_MIN);
  Record n;
  // A bare null is accepted as a body that sets nothing, unlike the other non-objects such as [1]
  // or 5, which are refused.
  EXPECT_TRUE(decode("null", n));
  EXPECT_FALSE(n.name.has_value());
}

TEST(ReadBody, NullLeavesFieldsAsTheyWere) {
  Record r;
  // The second name is null and does not clear the "x" already read. The raw field differs: it
  // takes null as a value and holds its four bytes.
  ASSERT_TRUE(decode(R"({"name":"x","name":null,"parts":null,"count":null,"data":null})", r));
  EXPECT_EQ(r.name, "x");
  EXPECT_FALSE(r.parts.has_value());
  EXPECT_FALSE(r.count.has_value());
  ASSERT_TRUE(r.data.has_value());
  EXPECT_EQ(r.data->bytes, "null");
}

TEST(ReadBody, RawMembersKeepTheirBytes) {
  Record r;
  std::string raw = "{ \"b\" : [1 ,\t2],\n \"a\":\"\\u05e9 <x>\" }";
  ASSERT_TRUE(decode("{\"data\":" + raw + ",\"parts\":[\"signs\",\"clues\"]}", r));
  EXPECT_EQ(r.data->bytes, raw);
  EXPECT_EQ(*r.parts, (std::vector<std::string>{"signs", "clues"}));
  Record s;
  // The escaped quote and the brace lie inside the string, so neither may end the value early.
  ASSERT_TRUE(decode(R"({"data":"a\"}b","flag":true})", s));
  EXPECT_EQ(s.data->bytes, R"("a\"}b")");
  EXPECT_EQ(s.flag, true);
}

// Brackets inside a string do not count towards nesting, and a number ends at the first character
// that cannot belong to it. A value cut short gives nothing, not a partial text.
TEST(FirstValue, FindsTheEndOfTheFirstValue) {
  EXPECT_EQ(firstJSONValue("  [1,[2]] x"), "[1,[2]]");
  EXPECT_EQ(firstJSONValue("\"a]\"]"), "\"a]\"");
  EXPECT_EQ(firstJSONValue("12 13"), "12");
  EXPECT_EQ(firstJSONValue("null"), "null");
  EXPECT_FALSE(firstJSONValue("[1,").has_value());
  EXPECT_FALSE(firstJSONValue("").has_value());
}

TEST(ObjectMembers, KeysDecodedValuesAsBytesInDocumentOrder) {
  // Repeated keys are kept as separate entries, so "b" appears first and last and the size is 4.
  // Values stay undecoded: "x" still has its quotes.
  auto m = objectMembers(" {\"b\" : [1, 2] ,\"\\u05e9\":\"x\",\"\\ud800\":{},\"b\":null} tail");
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].key, "b");
  EXPECT_EQ(m[0].value, "[1, 2]");
  EXPECT_EQ(m[1].key, "\u05e9");
  EXPECT_EQ(m[1].value, "\"x\"");
  EXPECT_EQ(m[2].key, "\ufffd");  // a lone surrogate escape
  EXPECT_EQ(m[3].value, "null");
  for (const char* text : {"", "[1]", "\"a\"", "{\"a\":", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(objectMembers(text).empty());
  }
}

// Key order comes from the type passed in: nlohmann::json sorts, so z, a, m come out as a, m, z,
// while ordered_json keeps title before id as inserted. Other non-ASCII text is written as it is,
// not escaped.
TEST(JSONText, EscapesMarkupCharactersAndSortsKeys) {
  nlohmann::json v = {{"z", "<a href=\"x\">&amp;</a>"}, {"a", "\u2028\u2029"}, {"m", 1}};
  EXPECT_EQ(jsonText(v),
            R"({"a":"\u2028\u2029","m":1,"z":"\u003ca href=\"x\"\u003e\u0026amp;\u003c/a\u003e"})");
  nlohmann::ordered_json rec;
  rec["title"] = "ש";
  rec["id"] = "x";
  EXPECT_EQ(jsonText(rec), R"({"title":"ש","id":"x"})");
}

TEST(ConstantTimeEquals, ComparesWholeTexts) {
  EXPECT_TRUE(constantTimeEquals("abc", "abc"));
  EXPECT_TRUE(constantTimeEquals("", ""));
  EXPECT_FALSE(constantTimeEquals("abd", "abc"));
  EXPECT_FALSE(constantTimeEquals("ab", "abc"));
  EXPECT_FALSE(constantTimeEquals("abcd", "abc"));
  EXPECT_FALSE(constantTimeEquals("", "abc"));
  EXPECT_EQ(apiToken().size(), 48u);
  EXPECT_EQ(apiToken().find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace hunt

namespace hunt {
namespace {

// A text cut in the middle of an emoji reaches the server as a lone surrogate escape, which
// the JSON grammar allows; it must not make a hunt unsavable.
TEST(ReadBody, LoneSurrogatesAreValidAndReadAsReplacementCharacter) {
  Record r;
  ASSERT_TRUE(decode(R"({"name":"ab\ud83e","data":{"t":"\ud83e"},"parts":["\udc00x"]})", r));
  EXPECT_EQ(r.name, "ab\xEF\xBF\xBD");
  // Only decoded strings get the replacement character; the raw member still carries the lone
  // escape exactly as it was sent.
  EXPECT_EQ(r.data->bytes, R"({"t":"\ud83e"})");
  EXPECT_EQ(*r.parts, std::vector<std::string>{"\xEF\xBF\xBDx"});
  Record k;
  // The first key decodes to "na", U+FFFD, "me", which is not "name", so the field stays unset.
  ASSERT_TRUE(decode(R"({"na\ud800me":"x","\ud83e\udded":"y"})", k));  // keys too
  EXPECT_FALSE(k.name.has_value());
}

TEST(MendSurrogates, ReplacesOnlyLoneEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {R"("\ud83e\udded")", R"("\ud83e\udded")"},  // a pair stays
      {R"("\ud83e")", R"("\ufffd")"},              // lone high
      {R"("\udded\ud83e")", R"("\ufffd\ufffd")"},  // reversed pair
      {R"("\ud83e\u0041")", R"("\ufffd\u0041")"},  // high then no low
      {R"("\\ud83e")", R"("\\ud83e")"},            // an escaped backslash, not an escape
      {R"(["\ud83e", 1, "a"])", R"(["\ufffd", 1, "a"])"},
      {R"({"k\"\ud800":2})", R"({"k\"\ufffd":2})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(mendSurrogates(c.in), c.out);
  }
}

}  // namespace
}  // namespace hunt
