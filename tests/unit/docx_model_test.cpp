// Reading the Word document model: zero values, unknown members, kinds, numbers and keys.
#include "docs/docx_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace hunt {
namespace {

// Checks readDoc, which fills a Doc from JSON text, in two ways. Hand-written documents pin down
// single rules, and a comparison over random models then tries the rules together: Maker builds a
// model as a JSON value, its dump goes to readDoc, and the value itself goes to refDoc, whose
// helpers walk it record by record. Both must agree on whether the model is readable and, if it
// is, on the Doc. The last test turns to readDocWithin, which also takes limits and tells a
// document that is too large from an unreadable one.
TEST(DocModel, ReadsEveryMemberOfEveryRecord) {
  Doc d;
  ASSERT_TRUE(readDoc(R"({"title":"ציד","credit":"קרדיט","blocks":[
      {"t":"p","runs":[{"text":"a","b":true,"color":"1a4fc4","size":14},
                       {"img":"data:image/png;base64,AA==","w":20,"h":-3}],
       "align":"center","space":3,"keep":true},
      {"t":"table","head":true,"widths":[8,30],"height":24,"border":"dashed","center":true,
       "rows":[[{"paras":[[{"text":"x"}],[]],"shade":"FFFFFF"},{}],[]]}]})",
                      d));
  EXPECT_EQ(d.Title, "ציד");
  EXPECT_EQ(d.Credit, "קרדיט");
  ASSERT_EQ(d.Blocks.size(), 2u);
  const DocBlock& p = d.Blocks[0];
  EXPECT_EQ(p.T, "p");
  EXPECT_EQ(p.Align, "center");
  EXPECT_EQ(p.Space, 3);
  EXPECT_TRUE(p.Keep);
  ASSERT_EQ(p.Runs.size(), 2u);
  EXPECT_EQ(p.Runs[0].Text, "a");
  EXPECT_TRUE(p.Runs[0].B);
  EXPECT_EQ(p.Runs[0].Color, "1a4fc4");
  EXPECT_EQ(p.Runs[0].Size, 14);
  EXPECT_EQ(p.Runs[1].Img, "data:image/png;base64,AA==");
  EXPECT_EQ(p.Runs[1].W, 20);
  EXPECT_EQ(p.Runs[1].H, -3);
  const DocBlock& t = d.Blocks[1];
  EXPECT_TRUE(t.Head);
  EXPECT_TRUE(t.Center);
  EXPECT_EQ(t.Widths, (std::vector<std::int64_t>{8, 30}));
  EXPECT_EQ(t.Height, 24);
  EXPECT_EQ(t.Border, "dashed");
  ASSERT_EQ(t.Rows.size(), 2u);
  ASSERT_EQ(t.Rows[0].size(), 2u);
  EXPECT_TRUE(t.Rows[1].empty());
  ASSERT_EQ(t.Rows[0][0].Paras.size(), 2u);
  EXPECT_EQ(t.Rows[0][0].Paras[0][0].Text, "x");
  EXPECT_TRUE(t.Rows[0][0].Paras[1].empty());
  EXPECT_EQ(t.Rows[0][0].Shade, "FFFFFF");
  EXPECT_TRUE(t.Rows[0][1].Paras.empty());
}

TEST(DocModel, MissingMembersHaveTheirZeroValuesAndUnknownOnesAreIgnored) {
  // A bare null reads like an empty object. The third text shows that the whole-number rule is for
  // known members only: 1.5 and 1e300 pass inside an ignored one.
  for (const char* json : {"null", "{}", R"({"other":[1.5,{"deep":[1e300,-1]}],"blocks":null})"}) {
    SCOPED_TRACE(json);
    Doc d;
    ASSERT_TRUE(readDoc(json, d));
    EXPECT_EQ(d.Title, "");
    EXPECT_TRUE(d.Blocks.empty());
  }
  Doc d;
  // List elements that are empty or null still take a place, as zero-valued records. The list
  // therefore has three blocks, and the last block two runs, the first of them from null.
  ASSERT_TRUE(readDoc(R"({"blocks":[{},null,{"runs":[null,{"x":"y"}],"zz":{"t":5}}]})", d));
  ASSERT_EQ(d.Blocks.size(), 3u);
  EXPECT_EQ(d.Blocks[1].T, "");
  ASSERT_EQ(d.Blocks[2].Runs.size(), 2u);
  EXPECT_EQ(d.Blocks[2].Runs[1].Size, 0);
  EXPECT_FALSE(d.Blocks[2].Runs[1].B);
}

TEST(DocModel, WrongKindsAndNumbersThatAreNotWholeMakeItUnreadable) {
  // One fault is enough to refuse the document. Numbers are judged by how they are written: 1.0
  // and 1e3 are whole in value but still refused. The two heights lie one past either end of the
  // 64-bit range. A repeated member is checked each time it comes, so a null b does not excuse the
  // 0 after it.
  for (const char* json :
       {"[]",
        "5",
        "\"doc\"",
        "true",  // the model is an object
        R"({"title":5})",
        R"({"credit":["x"]})",  // texts
        R"({"blocks":{}})",
        R"({"blocks":[5]})",  // lists of records
        R"({"blocks":[{"t":"p","runs":"x"}]})",
        R"({"blocks":[{"runs":[[]]}]})",
        R"({"blocks":[{"head":1}]})",
        R"({"blocks":[{"keep":"true"}]})",
        R"({"blocks":[{"widths":[8,"30"]}]})",
        R"({"blocks":[{"widths":8}]})",
        R"({"blocks":[{"rows":[{}]}]})",
        R"({"blocks":[{"rows":[[[]]]}]})",
        R"({"blocks":[{"rows":[[{"paras":[{}]}]]}]})",
        R"({"blocks":[{"rows":[[{"shade":0}]]}]})",
        R"({"blocks":[{"space":1.0}]})",
        R"({"blocks":[{"space":1e3}]})",
        R"({"blocks":[{"height":9223372036854775808}]})",
        R"({"blocks":[{"height":-9223372036854775809}]})",
        R"({"blocks":[{"runs":[{"size":12.5}]}]})",
        R"({"blocks":[{"runs":[{"w":true}]}]})",
        R"({"blocks":[{"runs":[{"b":null,"b":0}]}]})",
        "{",
        R"({"title":"a"} x)",
        R"({"other":1e400})"}) {  // beyond a double, even where it would be ignored
    SCOPED_TRACE(json);
    Doc d;
    EXPECT_FALSE(readDoc(json, d));
  }
  Doc d;
  // The ends of the 64-bit range themselves are accepted. In a list of numbers, null becomes a 0
  // that keeps its place, so the widths after it stay with their columns.
  ASSERT_TRUE(readDoc(R"({"blocks":[{"space":9223372036854775807,"height":-9223372036854775808,
                           "widths":[-0,null,7]}]})",
                      d));
  EXPECT_EQ(d.Blocks[0].Space, INT64_MAX);
  EXPECT_EQ(d.Blocks[0].Height, INT64_MIN);
  EXPECT_EQ(d.Blocks[0].Widths, (std::vector<std::int64_t>{0, 0, 7}));
}

TEST(DocModel, KeysMatchExactlyOrWithoutCaseAndTheLastOneWins) {
  Doc d;
  // All three spellings of title set the same field, and the order in the text decides: the exact
  // match b gives way to c because c comes later.
  ASSERT_TRUE(readDoc(R"({"TITLE":"a","title":"b","Title":"c","Blocks":[{"T":"h1"}],
                         "blocks":[{"t":"p","runs":[{"text":"1"}],"RUNS":[{"Text":"2"}]}]})",
                      d));
  EXPECT_EQ(d.Title, "c");
  ASSERT_EQ(d.Blocks.size(), 1u);  // a later list replaces an earlier one
  EXPECT_EQ(d.Blocks[0].T, "p");
  ASSERT_EQ(d.Blocks[0].Runs.size(), 1u);
  EXPECT_EQ(d.Blocks[0].Runs[0].Text, "2");
}

TEST(DocModel, NullKeepsScalarsAndEmptiesLists) {
  Doc d;
  // A null that comes later clears the blocks already read, while the title keeps x. refList and
  // refText follow the same split.
  ASSERT_TRUE(readDoc(R"({"title":"x","title":null,"blocks":[{"t":"p"}],"blocks":null})", d));
  EXPECT_EQ(d.Title, "x");
  EXPECT_TRUE(d.Blocks.empty());
}

TEST(DocModel, LoneSurrogatesReadAsReplacementCharacters) {
  Doc d;
  ASSERT_TRUE(readDoc(R"({"title":"a\ud83db\ud83d\ude00"})", d));
  // The literal is split after \xBD because b is a hex digit and would otherwise be read as part
  // of the escape.
  EXPECT_EQ(d.Title,
            "a\xEF\xBF\xBD"
            "b\xF0\x9F\x98\x80");
}

TEST(DocModel, DeeplyNestedUnknownValuesAreWalkedOverWithoutRecursion) {
  // With 200,000 open brackets, a reader that called itself once per level would risk running out
  // of stack. The title after them shows that reading goes on at the right place.
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  Doc d;
  EXPECT_TRUE(readDoc(R"({"x":)" + deep + R"(,"title":"after"})", d));
  EXPECT_EQ(d.Title, "after");
}

// ---- Against a plain reading of the parsed document, over random models ----

using Json = nlohmann::json;

// Null counts as readable and leaves out untouched, so a fresh record keeps its empty text.
// Another kind returns false, which the callers pass up until the whole model is refused.
bool refText(const Json& v, std::string& out) {
  if (v.is_string()) out = v.get<std::string>();
  return v.is_null() || v.is_string();
}

// nlohmann::json reports unsigned numbers as integers too, so the two kinds are split here. An
// unsigned value above INT64_MAX has to be refused before the cast, whose result could not hold
// it. A fraction such as 1.5 matches neither branch and fails at the return.
bool refInt(const Json& v, std::int64_t& out) {
  if (v.is_number_integer() && !v.is_number_unsigned()) out = v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > INT64_MAX) return false;
    out = static_cast<std::int64_t>(v.get<std::uint64_t>());
  }
  return v.is_null() || v.is_number_integer();
}

bool refBool(const Json& v, bool& out) {
  if (v.is_boolean()) out = v.get<bool>();
  return v.is_null() || v.is_boolean();
}

// Clearing first makes null give an empty list, unlike the scalar helpers, where null changes
// nothing. The element is added before it is read, so a null item stays behind as a zero value. On
// a failure out is left partly filled.
template <typename T, typename F>
bool refList(const Json& v, std::vector<T>& out, F one) {
  out.clear();
  if (v.is_null()) return true;
  if (!v.is_array()) return false;
  for (const auto& item : v) {
    out.emplace_back();
    if (!one(item, out.back())) return false;
  }
  return true;
}

// Hands each member to the callback and stops at the first that returns false. The callbacks
// return true for keys they do not know, which is how unknown members get ignored. A parsed object
// holds a key once, so repeated members are left to the hand-written tests.
template <typename F>
bool refObject(const Json& v, F member) {
  if (v.is_null()) return true;
  if (!v.is_object()) return false;
  for (const auto& [k, x] : v.items())
    if (!member(k, x)) return false;
  return true;
}

bool refRun(const Json& v, DocRun& r) {
  return refObject(v, [&](const std::string& k, const Json& x) {
    if (k == "text") return refText(x, r.Text);
    if (k == "img") return refText(x, r.Img);
    if (k == "w") return refInt(x, r.W);
    if (k == "h") return refInt(x, r.H);
    if (k == "b") return refBool(x, r.B);
    if (k == "color") return refText(x, r.Color);
    if (k == "size") return refInt(x, r.Size);
    return true;
  });
}

bool refPara(const Json& v, DocPara& p) {
  return refList(v, p, refRun);
}

bool refCell(const Json& v, DocCell& c) {
  return refObject(v, [&](const std::string& k, const Json& x) {
    if (k == "paras") return refList(x, c.Paras, refPara);
    if (k == "shade") return refText(x, c.Shade);
    return true;
  });
}

bool refRow(const Json& v, std::vector<DocCell>& row) {
  return refList(v, row, refCell);
}

// Rows go down through refRow, refCell, refPara and refRun, so a wrong value in a nested run makes
// the whole block fail.
bool refBlock(const Json& v, DocBlock& b) {
  return refObject(v, [&](const std::string& k, const Json& x) {
    if (k == "t") return refText(x, b.T);
    if (k == "runs") return refPara(x, b.Runs);
    if (k == "align") return refText(x, b.Align);
    if (k == "rows") return refList(x, b.Rows, refRow);
    if (k == "head") return refBool(x, b.Head);
    if (k == "widths") return refList(x, b.Widths, refInt);
    if (k == "height") return refInt(x, b.Height);
    if (k == "border") return refText(x, b.Border);
    if (k == "space") return refInt(x, b.Space);
    if (k == "keep") return refBool(x, b.Keep);
    if (k == "center") return refBool(x, b.Center);
    return true;
  });
}

bool refDoc(const Json& v, Doc& d) {
  return refObject(v, [&](const std::string& k, const Json& x) {
    if (k == "title") return refText(x, d.Title);
    if (k == "credit") return refText(x, d.Credit);
    if (k == "blocks") return refList(x, d.Blocks, refBlock);
    return true;
  });
}

// Random models: each member is mostly of its right kind, sometimes null, of another kind
// or a number that is not whole, and objects get unknown members with nested values.
class Maker {
 public:
  // A fixed seed gives the same generator sequence on each run, though the distribution's results
  // may differ between standard libraries.
  explicit Maker(unsigned seed) : rng_(seed) {}

  Json doc() {
    return object({{"title", [&] { return text(); }},
                   {"credit", [&] { return text(); }},
                   {"blocks", [&] { return list([&] { return block(); }); }}});
  }

 private:
  using Gen = std::function<Json()>;

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // The right value 9 times in 10, else a wrong or odd one.
  Json maybe(const Gen& right) {
    // Four of the 40 outcomes are odd, but not all of them are errors: null is readable
    // everywhere, x is a proper text and an empty array a proper list. Of the four, only 1.5 fits
    // no member.
    switch (pick(40)) {
      case 0:
        return nullptr;
      case 1:
        return 1.5;
      case 2:
        return "x";
      case 3:
        return Json::array();
      default:
        return right();
    }
  }

  Json text() {
    // The number given to pick must match the length of this array, and the texts must be valid
    // UTF-8, since dump throws on anything else.
    static const char* values[] = {"", "a", "בב", "1a4fc4", "center"};
    return values[pick(5)];
  }
  Json integer() {
    static const std::int64_t values[] = {0, -1, 7, 96, 97, INT64_MAX, INT64_MIN};
    return values[pick(7)];
  }
  Json flag() { return pick(2) == 1; }

  Json list(const Gen& item) {
    Json a = Json::array();
    for (int i = pick(4); i > 0; --i) a.push_back(maybe(item));
    return a;
  }

  Json object(std::initializer_list<std::pair<const char*, Gen>> fields) {
    Json o = Json::object();
    for (const auto& [key, gen] : fields)
      if (pick(3) > 0) o[key] = maybe(gen);
    // The value holds a fraction and a nested t of the wrong kind. Neither may matter, because
    // nothing inside an unknown member is checked against the model.
    if (pick(4) == 0) o["unknown"] = Json::array({1.25, Json::object({{"t", 5}}), nullptr});
    return o;
  }

  Json run() {
    return object({{"text", [&] { return text(); }},
                   {"img", [&] { return text(); }},
                   {"w", [&] { return integer(); }},
                   {"h", [&] { return integer(); }},
                   {"b", [&] { return flag(); }},
                   {"color", [&] { return text(); }},
                   {"size", [&] { return integer(); }}});
  }
  Json para() {
    return list([&] { return run(); });
  }
  Json cell() {
    return object({{"paras", [&] { return list([&] { return para(); }); }},
                   {"shade", [&] { return text(); }}});
  }
  Json block() {
    return object({{"t", [&] { return text(); }},
                   {"runs", [&] { return para(); }},
                   {"align", [&] { return text(); }},
                   {"rows", [&] { return list([&] { return list([&] { return cell(); }); }); }},
                   {"head", [&] { return flag(); }},
                   {"widths", [&] { return list([&] { return integer(); }); }},
                   {"height", [&] { return integer(); }},
                   {"border", [&] { return text(); }},
                   {"space", [&] { return integer(); }},
                   {"keep", [&] { return flag(); }},
                   {"center", [&] { return flag(); }}});
  }

  // Each pick moves this state on, so adding or reordering a member changes the models made after
  // it.
  std::mt19937 rng_;
};

TEST(DocModel, AgreesWithAPlainReadingOfTheParsedDocument) {
  Maker make(20261214);
  int readable = 0;
  for (int i = 0; i < 3000; ++i) {
    Json model = make.doc();
    std::string text = model.dump();
    SCOPED_TRACE(text);
    Doc got, want;
    bool ok = readDoc(text, got);
    // Both readers must accept or refuse together. The records are compared only after success,
    // since a refused one may be half filled.
    ASSERT_EQ(ok, refDoc(model, want));
    if (ok) {
      ++readable;
      ASSERT_TRUE(got == want);
    }
  }
  EXPECT_GT(readable, 300);  // both outcomes are well represented
  EXPECT_LT(readable, 2700);
}

// Each bound holds at its value and refuses one past it; a document past a bound is too
// large, not unreadable, and an unreadable one stays unreadable under any bound.
TEST(DocModel, LimitsHoldAtTheirValueAndRefuseOnePast) {
  const DocLimits small{10, 6, 8, 12};
  struct Case {
    const char* name;
    std::string json;
    DocRead want;
  } cases[] = {
      {"ten elements", R"({"blocks":[{},{},{},{},{},{},{},{},{},{}]})", DocRead::ok},
      {"eleven elements", R"({"blocks":[{},{},{},{},{},{},{},{},{},{},{}]})", DocRead::tooLarge},
      {"eleven nulls", R"({"blocks":[null,null,null,null,null,null,null,null,null,null,null]})",
       DocRead::tooLarge},
      {"elements in every list",
       R"({"blocks":[{"widths":[1,2],"runs":[{}],"rows":[[{"paras":[[{}]]}]]}]})",
       DocRead::ok},  // block, 2 widths, run, row, cell, para, run: 8
      {"line feeds count as elements", R"({"title":"\n\n\n\n\n\n\n\n\n\n\n"})", DocRead::tooLarge},
      {"six written cells", R"({"blocks":[{"t":"table","rows":[[{},{},{}],[]]}]})", DocRead::ok},
      {"seven written cells", R"({"blocks":[{"t":"table","rows":[[{},{},{},{},{},{},{}]]}]})",
       DocRead::tooLarge},
      {"cells of two tables", R"({"blocks":[{"t":"table","rows":[[{},{}],[]]},
          {"t":"table","rows":[[{},{},{}]]}]})",
       DocRead::tooLarge},
      {"cells of a block that is no table", R"({"blocks":[{"t":"p","rows":[[{},{},{}],[],[]]}]})",
       DocRead::ok},
      {"eight bytes of text", R"({"title":"abcd","credit":"efgh"})", DocRead::ok},
      {"nine bytes of text", R"({"title":"abcd","credit":"efghi"})", DocRead::tooLarge},
      {"text of ignored members", R"({"x":"abcdefghijklmnop"})", DocRead::ok},
      {"a picture of twelve bytes", R"({"blocks":[{"runs":[{"img":"abcdefghijkl"}]}]})",
       DocRead::ok},
      {"a picture of thirteen bytes", R"({"blocks":[{"runs":[{"img":"abcdefghijklm"}]}]})",
       DocRead::tooLarge},
      {"unreadable", R"({"blocks":[{"t":1}]})", DocRead::unreadable},
  };
  // Written cells are rows times the widest row: rows of three and none make 2 x 3 = 6, and the
  // two tables make 4 + 3 = 7, one too many. A block that is no table is not counted, or its 3 x 3
  // would be refused. Twelve bytes of img pass although text stops at eight, so pictures have a
  // limit of their own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    EXPECT_EQ(readDocWithin(c.json, d, small), c.want);
  }
}

}  // namespace
}  // namespace hunt
