// Reading the maker's site: version comparison, the text form of announcement ids, the shapes
// an announcements document may take, the rules that drop or mend an announcement, the news
// record as the page receives it, and the cache's life.
#include <gtest/gtest.h>

#include "site/news.h"
#include "site/news_doc.h"

namespace hunt {
namespace {

// Runs the site's news through its stages on literal input, with no network: comparing versions,
// turning raw JSON ids into text, reading and filtering announcements, filling the version
// members, and writing the record as JSON. The cache comes last, with a counting function in place
// of a real fetch. The current day and the time are passed in as arguments, so no result depends
// on the clock. Most tests are tables, and a failing row is named by SCOPED_TRACE.
TEST(NewerThan, ComparesTheFirstThreeNumericParts) {
  struct Case {
    const char* site;
    bool newer;  // than 1.0.0
  } cases[] = {
      {"1.0.1", true},
      {"1.0", false},         // missing parts count as 0
      {"1.0.0.9", false},     // a fourth part does not count
      {"1.0.0-beta", false},  // the third part reads as 0
      {"1.0.1-beta", true},   // digits at the start of a part count
      {"2", true},
      {"v2.0", false},  // no leading digits: 0
      {"1.0.0", false},
      {"0.9.9", false},
      {"1.10.0", true},   // numbers, not text: 10 > 9 > 0
      {"01.0.0", false},  // leading zeros read as the same number
      {"", false},
      {"99999999999999999999999999.0.0", true},  // no overflow into a negative number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    EXPECT_EQ(newerThan(c.site, "1.0.0"), c.newer);
  }
  // The second part decides: 9 is below 10, though as text "9" would sort after "10".
  EXPECT_FALSE(newerThan("1.9.0", "1.10.0"));
  // A higher second part settles it, so the missing third part, read as 0, is never weighed
  // against 9.
  EXPECT_TRUE(newerThan("1.2", "1.1.9"));
}

// Numbers are written plainly below a million and with an exponent from there on: 999999 stays as
// it is, 1000000 becomes 1e+06. Digits are not cut to six, so 123456789 keeps all nine. Null,
// lists, objects and numbers beyond a double have no text form and give "".
TEST(AnnouncementId, TextFormOfEveryJSONKind) {
  struct Case {
    // The raw JSON of the value, so a text carries its own quotes here.
    const char* json;
    const char* text;
  } cases[] = {
      {"7", "7"},
      {"\"7\"", "7"},  // the same announcement as the number 7
      {"2.5", "2.5"},
      {"7.0", "7"},
      {"-3", "-3"},
      {"999999", "999999"},
      {"1000000", "1e+06"},
      {"1e6", "1e+06"},
      {"1200000", "1.2e+06"},
      {"123456789", "1.23456789e+08"},
      {"1e21", "1e+21"},
      {"-2500000", "-2.5e+06"},
      {"12345678901234567890", "1.2345678901234567e+19"},  // read as a double
      {"1e400", ""},                                       // beyond a double
      {"true", "true"},
      {"false", "false"},
      {"\" x \"", "x"},
      {"\"\\t\\u00a0x y\\u3000\\n\"", "x y"},  // Unicode white space trimmed too
      {"\"\\ud83d\"", "\xef\xbf\xbd"},         // a lone surrogate reads as U+FFFD
      {"null", ""},
      {"[1]", ""},
      {"{\"a\":1}", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(idText(c.json), c.text);
  }
}

// Body goes before Text and LinkText before Label; the second of each pair is used only while the
// first is empty.
TEST(Announcements, RecordMembersAndTheirFallbacks) {
  CentralAd c;
  c.ID = RawJSON{"7"};
  c.Title = "T";
  c.Body = "";
  c.Text = "from text";
  c.LinkText = "";
  c.Label = "from label";
  c.Link = "https://a.example/x";
  c.Until = "2026-05-31";
  EXPECT_EQ(ad(c),
            (NewsAd{"7", "T", "from text", "https://a.example/x", "from label", "2026-05-31"}));
  c.Body = "from body";
  c.LinkText = "from linkText";
  // A missing id stays empty at this stage; the substitute made of title and text shows only in
  // what readAds returns.
  c.ID.reset();
  EXPECT_EQ(ad(c),
            (NewsAd{"", "T", "from body", "https://a.example/x", "from linkText", "2026-05-31"}));
}

// The last day is compared with today as plain text, and an equal day still counts. "2027" is
// shown because its fourth character, 7, is above the 6 of "2026-03-10". An empty value would sort
// before any date, so it needs a rule of its own.
TEST(Announcements, ShownUntilTheirLastDayAsText) {
  const char* today = "2026-03-10";
  struct Case {
    const char* until;
    bool shown;
  } cases[] = {
      {"2026-03-10", true},   // its last day
      {"2026-03-09", false},  // yesterday
      {"", true},             // no last day
      {"2026-03-11", true},
      {"2027", true},  // text order, whatever the form
      {"1999-12-31", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.until);
    std::string doc = std::string(R"({"ads":[{"title":"t","until":")") + c.until + "\"}]}";
    EXPECT_EQ(readAds(doc, today).size(), c.shown ? 1u : 0u);
  }
}

// A list with entries is read as the announcements; with an empty or absent list the outer object
// itself is tried as one record. A wrong kind anywhere in the list loses the good entries too,
// while a null element only becomes an empty record, which is dropped for having neither title nor
// text.
TEST(Announcements, DocumentShapes) {
  const char* today = "2026-03-10";
  struct Case {
    const char* name;
    const char* doc;
    // {""} means one announcement shown without a title, {} means none at all.
    std::vector<std::string> titles;
  } cases[] = {
      {"an object with ads", R"({"ads":[{"title":"a"},{"title":"b"}]})", {"a", "b"}},
      {"a single record", R"({"id":1,"title":"one"})", {"one"}},
      {"an empty ads list", R"({"ads":[]})", {}},
      {"an empty ads list beside record members", R"({"ads":[],"title":"own"})", {"own"}},
      {"a null ads list", R"({"ads":null})", {}},
      {"a record of the wrong kind spoils the list",
       R"({"ads":[{"title":"a"},{"title":"b","until":5}]})",
       {}},
      {"an element that is not a record spoils the list", R"({"ads":[{"title":"a"},"b"]})", {}},
      {"a null element is an empty record", R"({"ads":[null,{"title":"a"}]})", {"a"}},
      {"ads that is not a list", R"({"ads":{"title":"a"}})", {}},
      {"a bare list", R"([{"title":"a"}])", {}},
      {"null", "null", {}},
      {"a text", R"("title")", {}},
      {"keys in another case", R"({"ADS":[{"Title":"a"}]})", {"a"}},
      {"only the first value counts", R"({"ads":[{"title":"a"}]} trailing)", {"a"}},
      {"a record with neither title nor text", R"({"ads":[{"id":1,"link":"https://x"}]})", {}},
      {"text without title", R"({"ads":[{"text":"only text"}]})", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> titles;
    for (const NewsAd& a : readAds(c.doc, today)) titles.push_back(a.Title);
    EXPECT_EQ(titles, c.titles);
  }
}

TEST(Announcements, EmptyIdsAndUnsafeLinksAreMended) {
  // Wraps one record in a document and returns what became of it. If it was dropped, the ID is
  // "none", which matches no id expected below.
  auto one = [](const std::string& rec) {
    auto ads = readAds("{\"ads\":[" + rec + "]}", "2026-03-10");
    NewsAd none;
    none.ID = "none";
    return ads.size() == 1 ? ads[0] : none;
  };
  // A missing, blank, null or list id is replaced by title, "|" and text; the bar stays when
  // either side is empty, as in "T|" and "|X".
  EXPECT_EQ(one(R"({"title":"T","text":"X"})").ID, "T|X");
  EXPECT_EQ(one(R"({"id":"  ","title":"T","text":"X"})").ID, "T|X");
  EXPECT_EQ(one(R"({"id":null,"title":"T"})").ID, "T|");
  EXPECT_EQ(one(R"({"id":[1,2],"text":"X"})").ID, "|X");
  struct Case {
    const char* link;
    const char* kept;
  } links[] = {
      {"https://a.example/p?q=1", "https://a.example/p?q=1"},
      {"http://a.example/", ""},
      {"HTTPS://a.example/", ""},
      {"javascript:alert(1)", ""},
      {" https://a.example/", ""},
      {"", ""},
  };
  for (const auto& l : links) {
    SCOPED_TRACE(l.link);
    nlohmann::json rec{{"title", "T"}, {"link", l.link}};
    EXPECT_EQ(one(rec.dump()).Link, l.kept);
  }
}

TEST(NewsRecord, VersionMembersAndTheAnswersForm) {
  News n;
  takeVersion(n, "1.2.0", "http://plain.example/dl", std::nullopt, "1.0.0",
              "https://tovrel.example/");
  EXPECT_EQ(n.URL, "https://tovrel.example/");  // not a secure address: the home page
  EXPECT_TRUE(n.Newer);
  EXPECT_EQ(newsJSON(n),
            R"({"latest":"1.2.0","url":"https://tovrel.example/","newer":true,"ads":[]})");
  // The same record is filled again on purpose: without a version, the "1.2.0" and the true left
  // by the first call must both be cleared.
  takeVersion(n, std::nullopt, "https://dl.example/", "<b>new</b> & more", "1.0.0",
              "https://tovrel.example/");
  n.Ads = {{"7", "", "text", "", "", ""},
           {"<i>", "<script>", "x", "https://l", "go", "2030-01-01"}};
  EXPECT_EQ(newsJSON(n),
            R"({"latest":"","url":"https://dl.example/","notes":"\u003cb\u003enew\u003c/b\u003e )"
            R"(\u0026 more","newer":false,"ads":[{"id":"7","text":"text"},{"id":"\u003ci\u003e",)"
            R"("title":"\u003cscript\u003e","text":"x","link":"https://l","label":"go",)"
            R"("until":"2030-01-01"}]})");
  News failed;
  failed.Error = true;
  // "error" appears only when set; latest, url, newer and ads are written even when empty.
  EXPECT_EQ(newsJSON(failed), R"({"latest":"","url":"","newer":false,"ads":[],"error":true})");
}

TEST(NewsCache, KeepsAnyAnswerForThirtyMinutes) {
  NewsCache cache;
  int fetches = 0;
  // Latest carries the number of the fetch, so each check below shows which fetch its answer came
  // from.
  auto fetch = [&] {
    News n;
    n.Error = true;  // a failed answer is kept like a good one
    n.Latest = std::to_string(++fetches);
    return n;
  };
  // Well past the clock's zero point, so that a zero time could not pass for a recent fetch.
  auto t0 = NewsCache::Clock::time_point{} + std::chrono::hours(1000);
  EXPECT_EQ(cache.get(t0, fetch).Latest, "1");
  EXPECT_EQ(cache.get(t0 + std::chrono::minutes(29), fetch).Latest, "1");
  // At exactly thirty minutes the answer is already too old.
  EXPECT_EQ(cache.get(t0 + std::chrono::minutes(30), fetch).Latest, "2");
  // The life runs from the latest fetch: this answer is one minute old, though t0 is 31 minutes
  // back.
  EXPECT_EQ(cache.get(t0 + std::chrono::minutes(31), fetch).Latest, "2");
  EXPECT_EQ(fetches, 2);
}

}  // namespace
}  // namespace hunt
