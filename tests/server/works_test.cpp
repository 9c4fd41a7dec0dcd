// Saved works and the draft against the real executable: what lands on disk, what each
// route answers, and that bad bodies and bad ids change nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {
namespace fs = std::filesystem;

// Runs the saved-works and draft routes against a server that each test gets for itself through
// Hunt. A test posts a body with h.api, then compares the answer's exact text and looks under
// h.configDir() to see what was written. The id taken from a save's answer by idOf links the
// steps: it names the file in the saved folder and goes into later load and delete bodies. File
// counts are exact, so a test must account for the files it puts there by hand as well.
const std::string kNotFound = "{\"error\":\"לא נמצא\"}\n";

// Paths are relative to dir and include folders as well as files, so a count over the config
// folder has the "saved" folder in it.
std::vector<std::string> filesUnder(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code form reports a folder that does not exist through ec instead of throwing, so
  // the list is then empty, which is what the check for an untouched disk needs.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it); ++it)
    out.push_back(fs::relative(it->path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

// An object without an id, such as an error answer, gives "", which isID refuses; a body that is
// not JSON throws and fails the test.
std::string idOf(const Answer& a) {
  return nlohmann::json::parse(a.body).value("id", "");
}

bool isID(const std::string& s) {
  return std::regex_match(s, std::regex("^[0-9a-f]{20}$"));
}

TEST(WorksServer, SaveKeepsTheBytesAndOneFilePerId) {
  Hunt h;
  mode_t old = ::umask(077);  // the server inherits it; its modes must not depend on it
  // The uneven spacing and raw Hebrew are deliberate: if the value were parsed and written out
  // again, the byte comparison with the file would show it.
  std::string data = R"({"kind":"hunt","title":"ציד","_summary":"4 תחנות", "x":[1, 2]})";
  Answer first = h.api("/api/save", R"({"id":"","data":)" + data + "}");
  ::umask(old);
  ASSERT_EQ(first.status, 200);
  std::string id = idOf(first);
  ASSERT_TRUE(isID(id)) << first.body;
  EXPECT_EQ(first.body, "{\"id\":\"" + id + "\"}\n");
  std::string path = h.configDir() + "/saved/" + id + ".json";
  EXPECT_EQ(slurp(path), data);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask 077 would turn 0644 into 0600, and 0755 for the folder into 0700, so a mode left to
  // the mask shows here.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat((h.configDir() + "/saved").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  Answer again = h.api("/api/save", "{\"id\":\"" + id + "\",\"data\":{\"title\":\"שני\"}}");
  EXPECT_EQ(idOf(again), id);
  // Comparing the whole list, not just looking for the name, also catches a second copy or a
  // temporary file left behind.
  EXPECT_EQ(filesUnder(h.configDir() + "/saved"), std::vector<std::string>{id + ".json"});
  EXPECT_EQ(h.api("/api/load", "{\"id\":\"" + id + "\"}").body, "{\"title\":\"שני\"}\n");
}

TEST(WorksServer, IdsOutsideThePatternGetANewId) {
  Hunt h;
  // In order: the right length but upper case, a path leading out of the folder, 19 digits instead
  // of 20, and empty.
  for (const std::string& bad : {std::string("ABCDEF0123456789ABCD"), std::string("../../prefs"),
                                 std::string("0123456789abcdef012"), std::string("")}) {
    SCOPED_TRACE(bad);
    std::string id = idOf(h.api("/api/save", "{\"id\":\"" + bad + "\",\"data\":1}"));
    EXPECT_TRUE(isID(id));
    EXPECT_NE(id, bad);
  }
  std::string noId = idOf(h.api("/api/save", "{\"data\":1}"));
  EXPECT_TRUE(isID(noId));
  EXPECT_EQ(filesUnder(h.configDir()).size(), 1u + 5u);  // "saved" and five works
}

TEST(WorksServer, ListIsNewestFirstAndLoadAnswersTheStoredValue) {
  Hunt h;
  std::string a = idOf(h.api("/api/save", R"({"id":"","data":{"title":"first","_summary":"s1"}})"));
  // Keeps the two saves apart in time; with equal times, newest first would not settle their
  // order.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string b = idOf(h.api("/api/save", R"({"id":"","data":{"title":"second"}})"));
  nlohmann::json list = nlohmann::json::parse(h.api("/api/saved").body);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], b);
  EXPECT_EQ(list[1]["id"], a);
  EXPECT_EQ(list[1]["summary"], "s1");
  EXPECT_TRUE(std::regex_match(
      list[0]["updated"].get<std::string>(),
      std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{1,9})?(Z|[+-]\d\d:\d\d))")));
  // The parsed list cannot show field order, because nlohmann::json keeps object keys sorted, so
  // the raw text is searched. Position 1 is right after the opening bracket.
  std::string raw = h.api("/api/saved").body;
  EXPECT_EQ(raw.find("{\"id\":"), 1u);  // fields in their declared order
  EXPECT_LT(raw.find("\"title\""), raw.find("\"summary\""));
  EXPECT_LT(raw.find("\"summary\""), raw.find("\"updated\""));

  put(h.configDir() + "/saved/" + b + ".json", " {\"b\" : 1,\n \"a\":\"<x>\"} ");
  EXPECT_EQ(h.api("/api/load", "{\"id\":\"" + b + "\"}").body,
            "{\"b\":1,\"a\":\"\\u003cx\\u003e\"}\n");
}

TEST(WorksServer, LoadAndDeleteRefuseWhatIsNotAStoredWork) {
  Hunt h;
  std::string id = idOf(h.api("/api/save", R"({"id":"","data":{"title":"t"}})"));
  put(h.configDir() + "/saved/notes.json", R"({"title":"by hand"})");
  // The name is a well-formed id but the JSON is cut short, so load refuses it while the name
  // alone would pass.
  put(h.configDir() + "/saved/aaaaaaaaaaaaaaaaaaaa.json", R"({"title":"cut)");
  struct Case {
    std::string body;
  } cases[] = {
      {""},
      {"{"},
      {"[1]"},
      {"{\"id\":5}"},
      {"{}"},
      {R"({"id":"notes"})"},
      {R"({"id":"../prefs"})"},
      {"{\"id\":\"" + std::string(20, 'A') + "\"}"},  // upper case
      {R"({"id":"bbbbbbbbbbbbbbbbbbbb"})"},           // no such file (load only)
      {R"({"id":"aaaaaaaaaaaaaaaaaaaa"})"},           // not JSON (load only)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Answer a = h.api("/api/load", c.body, "POST");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kNotFound);
  }
  // The bound depends on the order of cases: the last two hold well-formed ids, which delete does
  // not refuse, and the last would remove a file counted below. A case refused by both routes
  // belongs before them, with the bound raised.
  for (std::size_t i = 0; i < 8; ++i) {  // the bodies delete refuses
    SCOPED_TRACE(cases[i].body);
    EXPECT_EQ(h.api("/api/delete", cases[i].body, "POST").body, kNotFound);
  }
  EXPECT_EQ(filesUnder(h.configDir() + "/saved").size(), 3u);

  // The notes.json made by hand cannot be opened or deleted by its name, so it is not listed.
  nlohmann::json list = nlohmann::json::parse(h.api("/api/saved").body);
  // The saved work and the aaaaaaaaaaaaaaaaaaaa file: a well-formed name is enough to be listed,
  // even when the content does not parse.
  EXPECT_EQ(list.size(), 2u);

  Answer gone = h.api("/api/delete", "{\"id\":\"" + id + "\"}");
  EXPECT_EQ(gone.status, 200);
  EXPECT_FALSE(fs::exists(h.configDir() + "/saved/" + id + ".json"));
  EXPECT_EQ(nlohmann::json::parse(gone.body).size(), 1u);
  Answer again = h.api("/api/delete", "{\"id\":\"" + id + "\"}");  // already gone: no error
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, gone.body);
}

TEST(WorksServer, BadBodiesChangeNothingOnDisk) {
  Hunt h;
  // Covers empty and cut JSON, a trailing comma, valid JSON of the wrong shape, an id that is not
  // a string, and a good id without data.
  struct Case {
    std::string route, body;
  } cases[] = {
      {"/api/draft", ""},
      {"/api/draft", "{"},
      {"/api/draft", "nul"},
      {"/api/draft", "[1,]"},
      {"/api/save", ""},
      {"/api/save", "{"},
      {"/api/save", "[]"},
      {"/api/save", R"({"id":5,"data":{}})"},
      {"/api/save", R"({"id":"","data":{)"},
      {"/api/save", R"({"id":"0123456789abcdef0123"})"},  // nothing to keep
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route + " " + c.body);
    Answer a = h.api(c.route, c.body, "POST");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kBad);
  }
  // The search starts at the config folder, so even an empty "saved" folder made before the body
  // was checked would fail this.
  EXPECT_TRUE(filesUnder(h.configDir()).empty());
  EXPECT_EQ(h.api("/api/saved").body, "[]\n");
}

TEST(WorksServer, DraftKeepsTheFirstValueExactly) {
  Hunt h;
  // The newline before the value and the text after its closing brace are dropped, while the line
  // break and spaces inside it are kept.
  ASSERT_EQ(h.api("/api/draft", "\n {\"id\": \"x\",\n \"data\": {}} trailing {").body,
            "{\"ok\":true}\n");
  EXPECT_EQ(slurp(h.configDir() + "/draft.json"), "{\"id\": \"x\",\n \"data\": {}}");
}

TEST(WorksServer, WritesThatFailAnswerTheirMessages) {
  TempDir home;
  // A plain file stands where the config folder has to be, so nothing can be created beneath it.
  put(home.path + "/config/TovrelHunt", "not a folder");
  Hunt::Options opts;
  opts.home = &home;
  Hunt h(opts);
  EXPECT_EQ(h.api("/api/save", R"({"id":"","data":1})").body, "{\"error\":\"השמירה לא הצליחה\"}\n");
  Answer draft = h.api("/api/draft", "{}");
  EXPECT_EQ(draft.status, 400);
  // Only the folder's name is looked for, since the rest of the message may differ between
  // systems.
  EXPECT_NE(nlohmann::json::parse(draft.body)["error"].get<std::string>().find("TovrelHunt"),
            std::string::npos);
  EXPECT_EQ(h.api("/api/saved").body, "[]\n");
}

// A title cut in the middle of an emoji arrives as a lone surrogate escape: the work is
// still saved, listed and shared.
TEST(WorksServer, HalfAnEmojiDoesNotMakeAHuntUnsavable) {
  Hunt h;
  std::string record = R"({"kind":"hunt","title":"ab\ud83e"})";
  Answer saved = h.api("/api/save", R"({"id":"","data":)" + record + "}");
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(slurp(h.configDir() + "/saved/" + idOf(saved) + ".json"), record);
  EXPECT_EQ(h.api("/api/draft", record).status, 200);
  auto list = nlohmann::json::parse(h.api("/api/saved").body);
  // These three bytes are U+FFFD in UTF-8: the lone half is replaced when the title is decoded for
  // the list, not in the stored file.
  EXPECT_EQ(list[0]["title"], "ab\xEF\xBF\xBD");
  Answer item = h.api("/api/itemfile", R"({"name":"ab\ud83e","data":)" + record + "}");
  EXPECT_EQ(item.status, 200) << item.body;
}

}  // namespace
}  // namespace hunt::test
