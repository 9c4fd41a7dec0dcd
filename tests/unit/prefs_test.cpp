// prefs.json: its exact file form, and how a file of any content is read.
#include "store/prefs.h"

#include <gtest/gtest.h>

#include "support.h"

namespace hunt {
namespace {

// The variable that places the settings folder.
#ifdef _WIN32
constexpr const char* kConfigVar = "AppData";
#else
// Read everywhere but on Windows; the last test points it at a temporary folder.
constexpr const char* kConfigVar = "XDG_CONFIG_HOME";
#endif

// Each case goes both ways, to the exact bytes and back. An empty map leaves "seen" out
// altogether. Keys come out in the map's byte order: b2, a1 goes in, a1, b2 comes out, and the
// Hebrew key follows because its UTF-8 bytes lie above ASCII.
TEST(PrefsFile, ExactIndentedFormWithSortedSeenAndNoFinalLineFeed) {
  struct Case {
    bool accepted;
    std::map<std::string, bool> seen;
    std::string expected;
  } cases[] = {
      {false, {}, "{\n \"accepted\": false\n}"},
      {true, {}, "{\n \"accepted\": true\n}"},
      {true,
       {{"b2", true}, {"a1", true}, {"שלום", true}},
       "{\n \"accepted\": true,\n \"seen\": {\n  \"a1\": true,\n  \"b2\": true,\n  \"שלום\": "
       "true\n "
       "}\n}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(prefsFileText(c.accepted, c.seen), c.expected);
    // Parses the expected text, not the text just written, so a fault in the writer cannot hide
    // one in the reader.
    Prefs back = parsePrefs(c.expected);
    EXPECT_EQ(back.accepted, c.accepted);
    EXPECT_EQ(back.seen, c.seen);
  }
}

// Members are judged one by one: "accepted" of the wrong kind reads as false while "seen" is still
// taken, and an entry of "seen" that is not a boolean is dropped alone. A text cut short gives the
// defaults.
TEST(PrefsFile, AnyContentReadsWithoutFailing) {
  struct Case {
    std::string text;
    bool accepted;
    std::map<std::string, bool> seen;
  } cases[] = {
      {"", false, {}},
      {"not json", false, {}},
      {"{\"accepted\":true", false, {}},  // cut off
      {"[true]", false, {}},
      {"{\"accepted\":\"yes\",\"seen\":{\"n1\":true}}", false, {{"n1", true}}},
      {"{\"accepted\":true,\"seen\":[\"n1\"]}", true, {}},
      {"{\"accepted\":true,\"seen\":{\"n1\":true,\"n2\":\"x\"},\"other\":1}", true, {{"n1", true}}},
      {"{\"Accepted\":true}", false, {}},
      {"{\"accepted\":true,\"accepted\":\"x\"}", false, {}},  // the last one counts
      // Valid JSON that the JSON library refuses loses nothing.
      {"{\"accepted\":true,\"seen\":{\"n1\":true,\"n\\ud800\":false},\"x\":1e400}",
       true,
       {{"n1", true}, {"n\xEF\xBF\xBD", false}}},
      {"{\"seen\":{\"n1\":true,\"n2\":[1e400]},\"accepted\":true}", true, {{"n1", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Prefs p = parsePrefs(c.text);
    EXPECT_EQ(p.accepted, c.accepted);
    EXPECT_EQ(p.seen, c.seen);
  }
}

TEST(PrefsFile, SaveWritesTheFormAndLoadReadsItBack) {
  test::TempFolder root;
  // Must be set before the first load. Declared after root, it is destroyed first, so the old
  // value is back before the folder object goes.
  test::ScopedEnv env(kConfigVar, root.path.c_str());

  Prefs none = loadPrefs();
  EXPECT_FALSE(none.accepted);
  EXPECT_TRUE(none.seen.empty());
  // nullopt means the save succeeded; without a saved file the checks below would mean nothing.
  ASSERT_EQ(savePrefs(true, {{"z", true}, {"a", true}}), std::nullopt);
  std::string text = test::slurp(joinPath(root / "TovrelHunt", "prefs.json"));
  EXPECT_EQ(text, "{\n \"accepted\": true,\n \"seen\": {\n  \"a\": true,\n  \"z\": true\n }\n}");
  Prefs back = loadPrefs();
  EXPECT_TRUE(back.accepted);
  EXPECT_EQ(back.seen.size(), 2u);
}

}  // namespace
}  // namespace hunt
