// /api/docx against the real executable: the file written and opened, its name, numbering,
// bad bodies, and a folder that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {
namespace fs = std::filesystem;

const std::string kWordFailed = "{\"error\":\"שמירת קובץ ה-Word לא הצליחה\"}\n";

std::size_t filesIn(const std::string& dir) {
  return namesIn(dir).size();
}

bool opened(Hunt& h, const std::string& path) {
  for (int i = 0; i < 250; ++i) {
    for (const auto& call : h.opened())
      if (call == std::vector<std::string>{path}) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(DocxServer, WritesTheWordFileNamedAfterTheTitleAndOpensIt) {
  Hunt h;
  mode_t old = ::umask(077);
  Answer a = h.api("/api/docx", R"({"name":"ציד: בגן?","doc":{"title":"ציד","credit":"קרדיט",
      "blocks":[{"t":"h1","runs":[{"text":"שלום"}]},{"t":"break"},{"t":"p"}]}})");
  ::umask(old);
  ASSERT_EQ(a.status, 200) << a.body;
  std::string path = h.outputDir() + "/ציד בגן.docx";
  EXPECT_EQ(a.body, nlohmann::json({{"path", path}}).dump() + "\n");
  std::string bytes = slurp(path);
  EXPECT_TRUE(bytes.starts_with("PK\x03\x04"));
  EXPECT_NE(bytes.find("[Content_Types].xml"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_TRUE(opened(h, path));
}

TEST(DocxServer, TheSameTitleTwiceGivesANumberedSecondFile) {
  Hunt h;
  std::string body = R"({"name":"כפול","doc":{"blocks":[{"t":"p","runs":[{"text":"x"}]}]}})";
  EXPECT_EQ(pathOf(h.api("/api/docx", body)), h.outputDir() + "/כפול.docx");
  EXPECT_EQ(pathOf(h.api("/api/docx", body)), h.outputDir() + "/כפול (2).docx");
  // Without a name or a doc: the program's name and an empty document.
  EXPECT_EQ(pathOf(h.api("/api/docx", "{}")), h.outputDir() + "/dod ev ivadid.docx");
}

TEST(DocxServer, BadBodiesWriteNothing) {
  Hunt h;
  for (const char* body : {"", "{", "[1]", R"({"name":5})", R"({"doc":[]})",
                           R"({"doc":{"blocks":[{"t":"p","space":1.5}]}})",
                           R"({"doc":{"blocks":[{"runs":[{"size":"12"}]}]}})",
                           R"({"doc":{"blocks":[{"rows":[[{"paras":[[{"b":1}]]}]]}]}})",
                           R"({"doc":{"title":"x","blocks":[{"widths":[1e2]}]}})"}) {
    SCOPED_TRACE(body);
    Answer a = h.api("/api/docx", body, "POST");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kBad);
  }
  EXPECT_EQ(filesIn(h.outputDir()), 0u);
}

// A body of a few kilobytes that would make a document of gigabytes (every row of a table
// filled out to its widest row, a line break for every line feed) is refused at once with
// the route's own message, and the largest kit the editor can make still passes.
TEST(DocxServer, DocumentsFarBeyondAnyKitAreRefusedAndTheLargestKitPasses) {
  Hunt h;
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + s;
    return out;
  };
  std::string wideRow = "[" + repeat("{}", 300) + "]";
  struct Case {
    const char* name;
    std::string doc;
  } cases[] = {
      {"one wide row and many empty ones",  // 9,959 bytes for 900,000 cells
       R"({"blocks":[{"t":"table","rows":[)" + wideRow + "," + repeat("[]", 3000) + "]}]}"},
      {"many tables of a wide row each",
       R"({"blocks":[)" + repeat(R"({"t":"table","rows":[)" + wideRow + ",[],[]]}", 30) + "]}"},
      {"empty blocks", R"({"blocks":[)" + repeat("{}", 100001) + "]}"},
      {"nulls in a list", R"({"blocks":[)" + repeat("null", 100001) + "]}"},
      {"line feeds",
       R"({"blocks":[{"t":"p","runs":[{"text":")" + repeat("\\n", 100001) + "\"}]}]}"},
      {"text", R"({"title":")" + std::string(4 * 1024 * 1024 + 1, 'a') + "\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = h.api("/api/docx", R"({"name":"x","doc":)" + c.doc + "}");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body, kWordFailed);
  }
  EXPECT_EQ(filesIn(h.outputDir()), 0u);
  // The largest kit, as the editor's page script makes it.
  std::string root = fs::path(__FILE__).parent_path().parent_path().parent_path().string();
  std::string body;
  FILE* p = ::popen(("node '" + root + "/bench/docx_doc.js'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) body.append(buf, n);
  ASSERT_EQ(::pclose(p), 0);
  Answer a = h.api("/api/docx", body);
  EXPECT_EQ(a.status, 200) << a.body;
}

TEST(DocxServer, AFolderThatCannotBeWrittenAnswersTheWordMessage) {
  TempDir home;
  put(home.path + "/docs/dod ev ivadid", "a file where the folder should be");
  Hunt::Options opts;
  opts.home = &home;
  Hunt h(opts);
  Answer a = h.api("/api/docx", R"({"name":"x","doc":{}})");
  EXPECT_EQ(a.status, 400);
  EXPECT_EQ(a.body, kWordFailed);
  EXPECT_TRUE(h.opened().empty());
}

}  // namespace
}  // namespace hunt::test
