// The Word package: its parts' exact XML, their order, the pictures, and the ZIP container
// read back by a small reader that checks every header field.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <map>

#include "doc_fixtures.h"
#include "docs/docx.h"
#include "docs/zip.h"

namespace hunt {
namespace {

using test::text;

// Tests the two steps of building a Word file apart from each other: docxEntries turns blocks into
// named parts, and zipArchive packs named parts into bytes. readZip undoes the packing with get
// and inflateRaw, so an archive can be compared entry by entry. The last test joins the steps and
// expects makeDocx to hold what docxEntries gives for the same input. The Docx tests all pass
// kTime, because the time is written into docProps/core.xml.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// ZIP numbers are little-endian, so the loop starts at the last byte and shifts: 50 4b 05 06
// becomes 0x06054b50. The cast stops bytes above 0x7f from turning negative, and at throws on an
// offset past the end, so a short archive fails the test.
std::uint32_t get(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
  return v;
}

// The size comes from the archive's directory. Minus 15 asks zlib for raw deflate data without its
// own header, as ZIP stores it. Z_STREAM_END is reached only if the whole output fits in size
// bytes, so a size written too small shows up here.
std::string inflateRaw(const std::string& packed, std::size_t size) {
  std::string out(size, '\0');
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

// Reads an archive written by zipArchive, checking each field that must be fixed, and
// gives its entries in the order of the central directory.
std::vector<ZipEntry> readZip(const std::string& zip) {
  std::vector<ZipEntry> out;
  // The end record is 22 bytes when it carries no comment, so it is found from the back, and the
  // other offsets follow from it.
  std::size_t end = zip.size() - 22;
  EXPECT_EQ(get(zip, end, 4), 0x06054b50u);
  EXPECT_EQ(get(zip, end + 20, 2), 0u);  // no comment
  std::size_t count = get(zip, end + 10, 2), at = get(zip, end + 16, 4);
  EXPECT_EQ(get(zip, end + 8, 2), count);
  // The directory must end exactly where the end record starts, with no gap between them.
  EXPECT_EQ(at + get(zip, end + 12, 4), end);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(get(zip, at, 4), 0x02014b50u);
    EXPECT_EQ(get(zip, at + 10, 2), 8u);  // deflate
    EXPECT_EQ(get(zip, at + 12, 4), 0u);  // DOS time and date
    EXPECT_EQ(get(zip, at + 30, 2), 0u);  // extra
    EXPECT_EQ(get(zip, at + 32, 2), 0u);  // comment
    std::size_t nameLen = get(zip, at + 28, 2), local = get(zip, at + 42, 4);
    std::uint32_t crc = get(zip, at + 16, 4), packed = get(zip, at + 20, 4),
                  size = get(zip, at + 24, 4);
    std::string name = zip.substr(at + 46, nameLen);
    EXPECT_EQ(get(zip, local, 4), 0x04034b50u);
    // These 22 bytes run from the method to the extra length and sit two bytes later in the
    // central header, which has one more version field. As the extra length is thus zero in both,
    // the data starts right after the name.
    EXPECT_EQ(zip.substr(local + 8, 22), zip.substr(at + 10, 22));  // same fields as central
    EXPECT_EQ(zip.substr(local + 30, nameLen), name);
    std::string data = inflateRaw(zip.substr(local + 30 + nameLen, packed), size);
    EXPECT_EQ(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()), crc);
    out.push_back({name, data});
    // A central header has 46 fixed bytes before the name; nothing follows the name, as extra and
    // comment were checked to be empty.
    at += 46 + nameLen;
  }
  EXPECT_EQ(at, end);
  return out;
}

TEST(Zip, EntriesComeBackInOrderWithFixedHeadersAndTheSameBytesEachTime) {
  std::string big;
  // The bytes run over 0 to 250 in a scrambled order, zeros and high values included, so handling
  // the data as text would show. The largest product, 99999 x 7919, still fits in a 32-bit int.
  for (int i = 0; i < 100000; ++i) big += static_cast<char>(i * 7919 % 251);
  // The names are out of alphabetical order to show that entries are not sorted, and one entry has
  // no data.
  std::vector<ZipEntry> entries = {
      {"b.xml", "<b/>"}, {"a/empty", ""}, {"word/media/pic1.png", big}};
  auto zip = zipArchive(entries);
  ASSERT_TRUE(zip);
  auto back = readZip(*zip);
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].name, entries[i].name);
    EXPECT_EQ(back[i].data, entries[i].data);
  }
  EXPECT_EQ(zipArchive(entries), zip);
  // An archive without entries is still written and consists of the end record alone.
  ASSERT_TRUE(zipArchive({}));
  EXPECT_EQ(zipArchive({})->size(), 22u);
}

TEST(Zip, MoreEntriesThanTheFormatCountsIsAnError) {
  // The end record stores the count in two bytes, so 65535 is the most it can hold. One entry more
  // must be refused and not wrapped round to zero. The equal names show that duplicates are let
  // through.
  std::vector<ZipEntry> many(65536, ZipEntry{"x", ""});
  EXPECT_FALSE(zipArchive(many));
  many.pop_back();
  EXPECT_TRUE(zipArchive(many));
}

DocBlock block(std::string t, DocPara runs = {}) {
  DocBlock b;
  b.T = std::move(t);
  b.Runs = std::move(runs);
  return b;
}

// Gives up the order for lookup by name; order is checked on the vector. Looking up an absent part
// yields an empty text, which then fails the comparison.
std::map<std::string, std::string> parts(const std::vector<ZipEntry>& entries) {
  std::map<std::string, std::string> m;
  for (const auto& e : entries) m[e.name] = e.data;
  return m;
}

// This moment is 2026-12-14 07:05:09 UTC; its one-digit hour, minute and second show that the core
// properties pad them with zeros.
const auto kTime = std::chrono::system_clock::time_point(std::chrono::seconds(1797231909));

const std::string kDocStart =
    kDecl +
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"><w:body>)";
// Sizes are in twentieths of a point. The page is A4, and margins of 850 leave 11906 - 1700 =
// 10206 across, just enough for the 10200 that tables take. rFoot must match the footer's id in
// document.xml.rels.
const std::string kDocEnd =
    R"(<w:sectPr><w:footerReference w:type="default" r:id="rFoot"/><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="850" w:right="850" w:bottom="850" w:left="850" w:header="400" w:footer="400" w:gutter="0"/><w:bidi/></w:sectPr></w:body></w:document>)";

TEST(Docx, AnEmptyDocHoldsTheFixedPartsExactly) {
  auto entries = docxEntries("ציד <של> \"חנוכה\"", "נבנה & נכתב", {}, kTime);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels",
                                      "word/_rels/document.xml.rels", "word/document.xml",
                                      "word/styles.xml", "word/footer1.xml", "docProps/core.xml"}));
  auto p = parts(entries);
  EXPECT_EQ(p["word/document.xml"], kDocStart + kDocEnd);
  // Both picture types are declared even for a document without pictures, so the media entries
  // need no declaration of their own.
  EXPECT_EQ(p["[Content_Types].xml"],
            kDecl + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="png" ContentType="image/png"/>
<Default Extension="jpg" ContentType="image/jpeg"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
<Override PartName="/word/footer1.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"/>
<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>
</Types>)");
  EXPECT_EQ(
      p["_rels/.rels"],
      kDecl +
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>
</Relationships>)");
  EXPECT_EQ(
      p["word/_rels/document.xml.rels"],
      kDecl +
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rFoot" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="footer1.xml"/>
</Relationships>)");
  // Font sizes are in half-points: 24, 44 and 30 stand for 12, 22 and 15 points, the same sizes
  // that the runs of the next test name for themselves.
  EXPECT_EQ(
      p["word/styles.xml"],
      kDecl + R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/><w:sz w:val="24"/><w:szCs w:val="24"/><w:lang w:val="he-IL" w:bidi="he-IL"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:bidi/><w:spacing w:after="120" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:pPr><w:bidi/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:bidi/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/><w:bCs/><w:sz w:val="44"/><w:szCs w:val="44"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading2"><w:name w:val="heading 2"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:bidi/><w:spacing w:before="200"/><w:outlineLvl w:val="1"/></w:pPr><w:rPr><w:b/><w:bCs/><w:sz w:val="30"/><w:szCs w:val="30"/></w:rPr></w:style>
</w:styles>)");
  EXPECT_EQ(
      p["word/footer1.xml"],
      kDecl +
          R"(<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:p><w:pPr><w:bidi/><w:spacing w:before="0" w:after="0"/><w:jc w:val="center"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/><w:color w:val="7A7A86"/><w:sz w:val="18"/><w:szCs w:val="18"/><w:rtl/></w:rPr><w:t xml:space="preserve">נבנה &amp; נכתב</w:t></w:r></w:p></w:ftr>)");
  EXPECT_EQ(
      p["docProps/core.xml"],
      kDecl +
          R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<dc:title>ציד &lt;של&gt; &#34;חנוכה&#34;</dc:title><dc:creator>dod ev ivadid · טוברל</dc:creator>
<dcterms:created xsi:type="dcterms:W3CDTF">2026-12-14T07:05:09Z</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">2026-12-14T07:05:09Z</dcterms:modified>
</cp:coreProperties>)");
}

TEST(Docx, BlocksOfEachKind) {
  const std::string rPr = R"(<w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>)";
  auto sized = [&](int half, const std::string& s) {
    return rPr + "<w:sz w:val=\"" + std::to_string(half) + "\"/><w:szCs w:val=\"" +
           std::to_string(half) + "\"/><w:rtl/></w:rPr><w:t xml:space=\"preserve\">" + s +
           "</w:t></w:r>";
  };
  auto spaced = [](DocBlock b, std::int64_t space, bool keep) {
    b.Space = space;
    b.Keep = keep;
    return b;
  };
  // Space and Keep are set on both headings to show that they are ignored: the spacing stays at
  // 160 and 120, and the paragraph gets no keepNext, which the heading styles already have.
  DocBlock h1 = spaced(block("h1", {text("א")}), 20, true);
  h1.Align = "center";
  // Kinds match exactly, so P and paragraph vanish with their text, as does a table without rows.
  // The kept p turns 3 points into 60. A space of 0, -1 or 100000 is not used and gives 120, or 6
  // points, which makes the three equal paragraphs at the end.
  std::vector<DocBlock> blocks = {
      h1,
      spaced(block("h2", {text("ב")}), 20, true),
      block("P", {text("lost")}),
      spaced(block("p", {text("ג")}), 3, true),
      block("break"),
      block("paragraph", {text("lost")}),
      block("p"),
      spaced(block("p"), -1, false),
      spaced(block("p"), 100000, false),
      block("table"),
  };
  auto p = parts(docxEntries("", "", blocks, kTime));
  EXPECT_EQ(
      p["word/document.xml"],
      kDocStart +
          R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:bidi/><w:spacing w:before="0" w:after="160"/><w:jc w:val="center"/></w:pPr>)" +
          sized(44, "א") +
          R"(</w:p><w:p><w:pPr><w:pStyle w:val="Heading2"/><w:bidi/><w:spacing w:before="0" w:after="120"/></w:pPr>)" +
          sized(30, "ב") +
          R"(</w:p><w:p><w:pPr><w:keepNext/><w:bidi/><w:spacing w:before="0" w:after="60"/></w:pPr>)" +
          sized(24, "ג") +
          R"(</w:p>)"
          R"(<w:p><w:pPr><w:bidi/><w:spacing w:before="0" w:after="0" w:line="20" w:lineRule="exact"/></w:pPr>)"
          R"(<w:r><w:rPr><w:sz w:val="2"/></w:rPr><w:br w:type="page"/></w:r></w:p>)"
          R"(<w:p><w:pPr><w:bidi/><w:spacing w:before="0" w:after="120"/></w:pPr></w:p>)"
          R"(<w:p><w:pPr><w:bidi/><w:spacing w:before="0" w:after="120"/></w:pPr></w:p>)"
          R"(<w:p><w:pPr><w:bidi/><w:spacing w:before="0" w:after="120"/></w:pPr></w:p>)" +
          kDocEnd);
}

TEST(Docx, PicturesBecomeMediaEntriesWithRelationshipsInBodyOrder) {
  DocRun broken, jpeg, png;
  // A percent sign is not a base64 character, so this run is dropped without using up a number,
  // and the jpeg after it becomes pic1.
  broken.Img = "data:image/png;base64,%%%%";
  jpeg.Img = "data:image/jpeg;base64,/9j/";
  png.Img = "data:image/png;base64,iVBORw0KGgo=";
  DocBlock table;
  table.T = "table";
  // One row, one cell, one paragraph, one run: the numbering goes on from body paragraphs into
  // table cells.
  table.Rows = {{DocCell{{{png}}, ""}}};
  std::vector<DocBlock> blocks = {block("p", {broken, jpeg}), table};
  auto entries = docxEntries("", "", blocks, kTime);
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[7].name, "word/media/pic1.jpg");
  EXPECT_EQ(entries[7].data, "\xff\xd8\xff");
  EXPECT_EQ(entries[8].name, "word/media/pic2.png");
  auto p = parts(entries);
  const std::string& rels = p["word/_rels/document.xml.rels"];
  EXPECT_NE(rels.find(R"(Target="footer1.xml"/>
<Relationship Id="img1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/pic1.jpg"/>
<Relationship Id="img2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/pic2.png"/>
</Relationships>)"),
            std::string::npos);
  EXPECT_NE(p["word/document.xml"].find(R"(r:embed="img2")"), std::string::npos);
}

TEST(Docx, EveryXmlPartStartsWithTheDeclarationAndEndsWithoutALineFeed) {
  // The text ends in a line feed to show that it does not become the end of a part. As kDecl
  // itself ends in one, a part with nothing after the declaration would fail too.
  auto entries = docxEntries("t", "c", {block("p", {text("x\n")})}, kTime);
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(e.data.starts_with(kDecl));
    EXPECT_NE(e.data.back(), '\n');
  }
}

TEST(Docx, MakeDocxZipsTheEntries) {
  std::vector<DocBlock> blocks = {block("h1", {text("כותרת")})};
  auto zip = makeDocx("t", "c", blocks, kTime);
  ASSERT_TRUE(zip);
  auto back = readZip(*zip);
  // The entries are built a second time, so the test also relies on equal input and time giving
  // equal parts.
  auto entries = docxEntries("t", "c", blocks, kTime);
  ASSERT_EQ(back.size(), entries.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].name, entries[i].name);
    EXPECT_EQ(back[i].data, entries[i].data);
  }
}

}  // namespace
}  // namespace hunt
