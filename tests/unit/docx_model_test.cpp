// Reading the Word document model: zero values, unknown members, kinds, numbers and keys.
#include "docs/docx_model.h"

#include <gtest/gtest.h>

#include <string>

namespace hunt {
namespace {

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
  for (const char* json : {"null", "{}", R"({"other":[1.5,{"deep":[1e300,-1]}],"blocks":null})"}) {
    SCOPED_TRACE(json);
    Doc d;
    ASSERT_TRUE(readDoc(json, d));
    EXPECT_EQ(d.Title, "");
    EXPECT_TRUE(d.Blocks.empty());
  }
  Doc d;
  ASSERT_TRUE(readDoc(R"({"blocks":[{},null,{"runs":[null,{"x":"y"}],"zz":{"t":5}}]})", d));
  ASSERT_EQ(d.Blocks.size(), 3u);
  EXPECT_EQ(d.Blocks[1].T, "");
  ASSERT_EQ(d.Blocks[2].Runs.size(), 2u);
  EXPECT_EQ(d.Blocks[2].Runs[1].Size, 0);
  EXPECT_FALSE(d.Blocks[2].Runs[1].B);
}

TEST(DocModel, WrongKindsAndNumbersThatAreNotWholeMakeItUnreadable) {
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
  ASSERT_TRUE(readDoc(R"({"blocks":[{"space":9223372036854775807,"height":-9223372036854775808,
                           "widths":[-0,null,7]}]})",
                      d));
  EXPECT_EQ(d.Blocks[0].Space, INT64_MAX);
  EXPECT_EQ(d.Blocks[0].Height, INT64_MIN);
  EXPECT_EQ(d.Blocks[0].Widths, (std::vector<std::int64_t>{0, 0, 7}));
}

TEST(DocModel, KeysMatchExactlyOrWithoutCaseAndTheLastOneWins) {
  Doc d;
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
  ASSERT_TRUE(readDoc(R"({"title":"x","title":null,"blocks":[{"t":"p"}],"blocks":null})", d));
  EXPECT_EQ(d.Title, "x");
  EXPECT_TRUE(d.Blocks.empty());
}

TEST(DocModel, LoneSurrogatesReadAsReplacementCharacters) {
  Doc d;
  ASSERT_TRUE(readDoc(R"({"title":"a\ud83db\ud83d\ude00"})", d));
  EXPECT_EQ(d.Title,
            "a\xEF\xBF\xBD"
            "b\xF0\x9F\x98\x80");
}

TEST(DocModel, DeeplyNestedUnknownValuesAreWalkedOverWithoutRecursion) {
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  Doc d;
  EXPECT_TRUE(readDoc(R"({"x":)" + deep + R"(,"title":"after"})", d));
  EXPECT_EQ(d.Title, "after");
}

}  // namespace
}  // namespace hunt
