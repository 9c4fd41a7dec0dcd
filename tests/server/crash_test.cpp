// Killing the program while it writes: a client saves one work and the draft in a tight
// loop, and the process gets SIGKILL at a random moment, round after round. Every file of
// the settings folder must then hold one complete version that was sent, never a part, and
// never one older than the last version whose save was answered. The same for the files it
// writes for the person: an item file, a phone file or a Word file under its final name is
// always whole.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "harness.h"

namespace hunt::test {
namespace {
namespace fs = std::filesystem;

const std::string kID = "0123456789abcdef0123";

// Version n of a record: large enough that a write takes a while, and checkable whole.
std::string version(const std::string& kind, int n) {
  return "{\"kind\":\"" + kind + "\",\"n\":" + std::to_string(n) + ",\"pad\":\"" +
         std::string(300000 + n % 7, static_cast<char>('a' + n % 26)) + "\"}";
}

// The version a file holds, or -1 when it is not exactly one of the versions sent.
int versionIn(const std::string& path, const std::string& kind) {
  std::string text = slurp(path);
  std::size_t at = text.find("\"n\":");
  if (at == std::string::npos) return -1;
  int n = std::atoi(text.c_str() + at + 4);
  return text == version(kind, n) ? n : -1;
}

TEST(Crash, KilledWhileSavingLeavesWholeFiles) {
  TempDir home;
  std::mt19937 rng(std::random_device{}());
  int saveAcked = -1, draftAcked = -1;  // highest version whose write was answered
  int sent = 0;
  const int rounds = 60;
  int killedMidWrite = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Hunt::Options opts;
    opts.home = &home;
    Hunt h(opts);
    std::atomic<bool> stop{false};
    std::atomic<int> lastSave{saveAcked}, lastDraft{draftAcked}, next{sent};
    std::thread client([&] {
      while (!stop) {
        int n = next++;
        std::string body = "{\"id\":\"" + kID + "\",\"data\":" + version("work", n) + "}";
        if (h.api("/api/save", body).status != 200) break;
        lastSave = n;
        if (h.api("/api/draft", version("draft", n)).status != 200) break;
        lastDraft = n;
      }
    });
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 120)(rng)));
    h.kill();
    stop = true;
    client.join();
    sent = next;
    saveAcked = lastSave;
    draftAcked = lastDraft;

    std::string cfg = home.path + "/config/TovrelHunt";
    if (saveAcked >= 0) {
      int got = versionIn(cfg + "/saved/" + kID + ".json", "work");
      EXPECT_GE(got, saveAcked);
      EXPECT_LT(got, sent);
    }
    if (draftAcked >= 0) {
      int got = versionIn(cfg + "/draft.json", "draft");
      EXPECT_GE(got, draftAcked);
      EXPECT_LT(got, sent);
    }
    // Only temporary files may be left beside them, and those never under a real name.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(cfg, ec); !ec && it != fs::end(it); ++it) {
      std::string name = it->path().filename().string();
      if (name.find(".tmp-") != std::string::npos) {
        ++killedMidWrite;
        fs::remove(it->path());
        continue;
      }
      EXPECT_TRUE(name == "saved" || name == "draft.json" || name == kID + ".json") << name;
    }
  }
  EXPECT_GT(saveAcked, 0);  // the loop did get work done
  std::cout << "[ rounds   ] " << rounds << ", versions sent " << sent
            << ", rounds killed in the middle of a write " << killedMidWrite << "\n";
}

// Bodies for the three files for the person, each large enough that writing it takes a while.
struct PersonFiles {
  std::string itemData, item, phone, word;
  PersonFiles() {
    std::mt19937 rng(7);
    std::string text;
    for (int i = 0; i < 1200000; ++i) text += static_cast<char>('a' + rng() % 26);
    itemData = R"({"kind":"hunt","pad":")" + text + "\"}";
    item = R"({"name":"ציד","data":)" + itemData + "}";
    phone = R"({"name":"ציד","data":{"packed":")" + text + R"(","n":3}})";
    word = R"({"name":"ציד","doc":{"blocks":[{"t":"p","runs":[{"text":")" + text + R"("}]}]}})";
  }
};

// Whether bytes end with a ZIP's end record that names a central directory just before it:
// what the last write of a Word file puts there.
bool wholeZip(const std::string& bytes) {
  if (bytes.size() < 22 || bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") != 0) return false;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  std::size_t end = bytes.size() - 22;
  return bytes.starts_with("PK\x03\x04") && u32(end + 16) + u32(end + 12) == end;
}

TEST(Crash, KilledWhileWritingFilesForThePersonLeavesNoPartUnderAFinalName) {
  const PersonFiles bodies;
  TempDir home;
  std::string page;  // the phone file as a write that ended makes it
  {
    Hunt::Options opts;
    opts.home = &home;
    Hunt h(opts);
    std::string path = nlohmann::json::parse(h.api("/api/export", bodies.phone).body)["path"];
    page = slurp(path);
    fs::remove(path);
  }
  ASSERT_TRUE(page.ends_with("</html>\n") || page.ends_with("</html>")) << page.size();
  std::mt19937 rng(std::random_device{}());
  const int rounds = 300;
  int whole = 0, cutOff = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Hunt::Options opts;
    opts.home = &home;
    opts.timeScale = 0.1;
    Hunt h(opts);
    std::atomic<bool> stop{false};
    std::thread client([&] {
      for (int n = round; !stop; ++n) {
        const char* route = n % 3 == 0 ? "/api/itemfile" : n % 3 == 1 ? "/api/export" : "/api/docx";
        const std::string& body = n % 3 == 0   ? bodies.item
                                  : n % 3 == 1 ? bodies.phone
                                               : bodies.word;
        if (h.api(route, body).status != 200) break;
      }
    });
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 60)(rng)));
    h.kill();
    stop = true;
    client.join();
    for (const std::string& name : namesIn(h.outputDir())) {
      SCOPED_TRACE(name);
      std::string path = h.outputDir() + "/" + name;
      if (name.starts_with("~")) {
        ++cutOff;  // the temporary file of a write cut off: never a final name
      } else if (name.ends_with(".hunt")) {
        EXPECT_TRUE(slurp(path) == bodies.itemData) << "an item file of " << slurp(path).size();
        ++whole;
      } else if (name.ends_with(".html")) {
        EXPECT_TRUE(slurp(path) == page) << "a phone file of " << slurp(path).size() << " bytes";
        ++whole;
      } else if (name.ends_with(".docx")) {
        EXPECT_TRUE(wholeZip(slurp(path)));
        ++whole;
      } else {
        ADD_FAILURE() << "a name no write gives";
      }
      fs::remove(path);
    }
  }
  std::cout << "[ rounds   ] " << rounds << ", whole files " << whole
            << ", writes cut off in the middle " << cutOff << "\n";
  EXPECT_GT(whole, 0);
}

// A start removes what writes cut off by the end of a process left behind: the program's
// own temporary files in its own folders (settings, saved works, output), once they are
// old. A fresh one may be another copy's write in progress; other names, other folders and
// other kinds of entry are not the program's to remove.
TEST(Crash, AStartRemovesItsOwnStaleTemporaryFilesOnly) {
  TempDir home;
  std::string config = home.path + "/config/TovrelHunt";
  std::string docs = home.path + "/docs/dod ev ivadid";
  const std::string hex = "0123456789abcdef";
  struct Case {
    std::string path;
    bool old, removed;
  } cases[] = {
      {config + "/prefs.json.tmp-" + hex, true, true},
      {config + "/draft.json.tmp-" + hex, true, true},
      {config + "/saved/" + kID + ".json.tmp-" + hex, true, true},
      {config + "/prefs.json.tmp-fedcba9876543210", false, false},  // a write going on now
      {config + "/notes.json.tmp-" + hex, true, false},
      {config + "/prefs.json.tmp-0123456789ABCDEF", true, false},
      {config + "/prefs.json.tmp-" + hex + "0", true, false},
      {config + "/prefs.json.tmp", true, false},
      {config + "/saved/notes.txt.tmp-" + hex, true, false},
      {home.path + "/docs/dod ev ivadid/prefs.json.tmp-" + hex, true, false},
      {docs + "/~" + hex + ".part.hunt", true, true},
      {docs + "/~" + hex + ".part.html", true, true},
      {docs + "/~" + hex + ".part.docx", true, true},
      {docs + "/~" + hex + ".part.pdf", true, true},
      {docs + "/~fedcba9876543210.part.pdf", false, false},  // a PDF being printed now
      {docs + "/~0123456789ABCDEF.part.hunt", true, false},
      {docs + "/~" + hex + ".part.txt", true, false},
      {docs + "/~" + hex + ".part.hunt.bak", true, false},
      {docs + "/" + hex + ".part.hunt", true, false},
      {config + "/~" + hex + ".part.hunt", true, false},
      {home.path + "/config/draft.json.tmp-" + hex, true, false},
  };
  auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& c : cases) {
    put(c.path, "{}");
    if (c.old) fs::last_write_time(c.path, longAgo);
  }
  fs::create_directories(config + "/draft.json.tmp-aaaaaaaaaaaaaaaa");  // a folder, not ours
  fs::last_write_time(config + "/draft.json.tmp-aaaaaaaaaaaaaaaa", longAgo);
  Hunt::Options opts;
  opts.home = &home;
  Hunt h(opts);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fs::exists(c.path), !c.removed);
  }
  EXPECT_TRUE(fs::is_directory(config + "/draft.json.tmp-aaaaaaaaaaaaaaaa"));
}

}  // namespace
}  // namespace hunt::test
