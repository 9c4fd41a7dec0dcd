// The sample hunt's Word kit as other programs see it: written by the real executable from
// the blocks that Core.kitDoc makes (run in node), then tested by unzip, read back by
// Python's zipfile and python-docx, and laid out by LibreOffice into a PDF whose page count
// the blocks imply (one page per sign, card table, sheet and certificate).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "harness.h"

namespace hunt::test {
namespace {
namespace fs = std::filesystem;

const fs::path kRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();

struct Ran {
  int status;
  std::string out;
};

// Runs a shell command line; its exit status and standard output (and error).
Ran run(const std::string& command) {
  Ran r{-1, ""};
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The Python check: entries in order with zero times, deflated, no comment; then the
// paragraphs, the footer and the title as python-docx reads them; a station sign, the
// treasure page and a certificate are each a table of one cell. Prints one fact a line.
const char* kCheck = R"PY(
import sys, zipfile, docx
path = sys.argv[1]
z = zipfile.ZipFile(path)
print("names", " ".join(i.filename for i in z.infolist()))
print("times", set(i.date_time for i in z.infolist()))
print("methods", set(i.compress_type for i in z.infolist()))
print("comment", repr(z.comment))
print("bad", z.testzip())
d = docx.Document(path)
texts = [p.text for p in d.paragraphs]
print("title", d.core_properties.title)
print("footer", d.sections[0].footer.paragraphs[0].text)
print("first", texts[0])
print("signs", sum(1 for t in d.tables for p in t.rows[0].cells[0].paragraphs if p.text == "מצאתם תחנה!"))
print("certificates", sum(1 for t in d.tables for p in t.rows[0].cells[0].paragraphs if p.text == "תעודת הוקרה"))
print("tables", len(d.tables))
print("cell", d.tables[0].rows[1].cells[1].text)
)PY";

TEST(DocxPackage, TheSampleKitOpensCleanlyInOtherPrograms) {
  Ran body = run("node " + shellQuote((kRoot / "tests/js/kitdoc_sample.js").string()));
  ASSERT_EQ(body.status, 0) << body.out;
  nlohmann::json request = nlohmann::json::parse(body.out);
  std::size_t breaks = 0;
  for (const auto& b : request["doc"]["blocks"]) breaks += b["t"] == "break";

  Hunt h;
  Answer a = h.api("/api/docx", body.out);
  ASSERT_EQ(a.status, 200) << a.body;
  std::string path = nlohmann::json::parse(a.body)["path"];
  EXPECT_EQ(path, h.outputDir() + "/dod ev ivadid של חנוכה.docx");

  Ran unzip = run("unzip -t " + shellQuote(path));
  EXPECT_EQ(unzip.status, 0) << unzip.out;
  EXPECT_NE(unzip.out.find("No errors detected"), std::string::npos) << unzip.out;

  put(h.root() + "/check.py", kCheck);
  Ran py = run("/usr/bin/python3 " + shellQuote(h.root() + "/check.py") + " " + shellQuote(path));
  ASSERT_EQ(py.status, 0) << py.out;
  std::string credit = request["doc"]["credit"];
  for (const std::string& line :
       {std::string("names [Content_Types].xml _rels/.rels word/_rels/document.xml.rels "
                    "word/document.xml word/styles.xml word/footer1.xml docProps/core.xml\n"),
        std::string("times {(1980, 0, 0, 0, 0, 0)}\n"), std::string("methods {8}\n"),
        std::string("comment b''\n"), std::string("bad None\n"),
        std::string("title dod ev ivadid של חנוכה\n"), "footer " + credit + "\n",
        std::string("first dod ev ivadid של חנוכה\n"), std::string("signs 6\n"),
        std::string("certificates 3\n"), std::string("tables 22\n"), std::string("cell המקרר\n")}) {
    EXPECT_NE(py.out.find(line), std::string::npos) << line << "in:\n" << py.out;
  }

  // A LibreOffice profile of its own, so runs in parallel never share one.
  std::string out = h.root() + "/pdf";
  Ran lo = run("cd " + shellQuote(h.root()) +
               " && soffice --headless -env:UserInstallation=file://" + h.root() +
               "/lo-profile --convert-to pdf --outdir " + shellQuote(out) + " " + shellQuote(path));
  ASSERT_EQ(lo.status, 0) << lo.out;
  Ran info = run("pdfinfo " + shellQuote(out + "/dod ev ivadid של חנוכה.pdf"));
  ASSERT_EQ(info.status, 0) << info.out;
  // The guide, 6 station signs and the treasure's, 3 card tables, the help cards, 3 sheets,
  // the treasure page and 3 certificates: each starts a page, and each fits on one.
  EXPECT_EQ(breaks + 1, 19u);
  EXPECT_NE(info.out.find("Pages:           " + std::to_string(breaks + 1) + "\n"),
            std::string::npos)
      << info.out;
}

}  // namespace
}  // namespace hunt::test
