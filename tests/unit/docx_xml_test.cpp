// The XML of runs, pictures, paragraphs and tables, compared with the expected text.
#include "docs/docx_xml.h"

#include <gtest/gtest.h>

#include <string>

#include "doc_fixtures.h"

namespace hunt {
namespace {

using test::text;

// Compares the XML writers with text put together from small pieces: an expected run is kRPr, then
// bold and colour if set, then size, t and a closing tag. The output nests, with paragraphs inside
// tables, runs inside paragraphs and escaped text inside runs. A DocPics list goes through the
// run, paragraph and table writers, and each usable picture is appended to it; its place there
// gives its number, which picRels uses again. Tests therefore start with a fresh list unless
// earlier pictures matter.
const std::string kRPr = R"(<w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>)";

// Takes half-points, so 12 points are passed as 24. It also closes the run properties, which is
// why bold and colour go before it. w:szCs repeats the size for complex scripts such as Hebrew.
std::string size(int half) {
  return "<w:sz w:val=\"" + std::to_string(half) + "\"/><w:szCs w:val=\"" + std::to_string(half) +
         "\"/><w:rtl/></w:rPr>";
}

// The text goes in as it is, so callers pass it escaped already. The preserve mark keeps spaces at
// the edges, such as those left where a run is split next to an emoji.
std::string t(const std::string& text) {
  return "<w:t xml:space=\"preserve\">" + text + "</w:t>";
}

TEST(DocxXML, XmlTextEscapesMarkupWhiteSpaceAndWhatXmlForbids) {
  // Each byte that is not valid UTF-8 becomes a U+FFFD of its own: the overlong slash gives two,
  // the surrogate three and the value past U+10FFFF four. U+FFFE and U+FFFF are well formed but
  // forbidden in XML, so each gives one. The string with a zero byte is built with its length, as
  // it would otherwise end at once.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"שלום עולם", "שלום עולם"},
      {R"(<a href="x">&'b'</a>)", "&lt;a href=&#34;x&#34;&gt;&amp;&#39;b&#39;&lt;/a&gt;"},
      {"a\tb\nc\rd", "a&#x9;b&#xA;c&#xD;d"},
      {std::string("\x00\x01\x1f\x7f", 4), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\x7f"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF0\x9F\x8F\x86 \xF4\x8F\xBF\xBF", "\xF0\x9F\x8F\x86 \xF4\x8F\xBF\xBF"},
      {"a\xff"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC3", "\xEF\xBF\xBD"},                                  // cut short at the end
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong slash
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate in UTF-8
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xC2\x85\xE2\x80\xA8", "\xC2\x85\xE2\x80\xA8"},  // allowed by XML 1.0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(xmlText(c.in), c.out);
  }
}

// Emoji get runs of their own in an emoji font, with the run's other properties; the text
// around them stays in Arial.
TEST(DocxXML, EmojiRunsNameAnEmojiFont) {
  const std::string emoji =
      R"(<w:r><w:rPr><w:rFonts w:ascii="Segoe UI Emoji" w:hAnsi="Segoe UI Emoji" )"
      R"(w:eastAsia="Segoe UI Emoji" w:cs="Segoe UI Emoji"/>)";
  const std::string bold = "<w:b/><w:bCs/>";
  // Text is cut where it changes between emoji and plain. U+2764 alone is text, but with the
  // selector U+FE0F it is an emoji, and joiners keep a family of three in one run. A line feed
  // after an emoji belongs to the next plain run, which then opens with an empty w:t before the
  // break.
  struct Case {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"trophy first", "\U0001F3C6 מצאתם",
       emoji + size(24) + t("\U0001F3C6") + "</w:r>" + kRPr + size(24) + t(" מצאתם") + "</w:r>"},
      {"compass last", "רמז \U0001F9ED",
       kRPr + size(24) + t("רמז ") + "</w:r>" + emoji + size(24) + t("\U0001F9ED") + "</w:r>"},
      {"a text symbol made emoji by its selector", "a\u2764\uFE0Fb",
       kRPr + size(24) + t("a") + "</w:r>" + emoji + size(24) + t("\u2764\uFE0F") + "</w:r>" +
           kRPr + size(24) + t("b") + "</w:r>"},
      {"a joined family is one emoji run", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
       emoji + size(24) + t("\U0001F468\u200D\U0001F469\u200D\U0001F467") + "</w:r>"},
      {"a star of the plane's emoji", "\u2B50", emoji + size(24) + t("\u2B50") + "</w:r>"},
      {"a ballot box is text", "\u2610 \u2764", kRPr + size(24) + t("\u2610 \u2764") + "</w:r>"},
      {"a line feed after an emoji", "\U0001F9ED\nx",
       emoji + size(24) + t("\U0001F9ED") + "</w:r>" + kRPr + size(24) + t("") + "<w:br/>" +
           t("x") + "</w:r>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocPics pics;
    EXPECT_EQ(runXML(12, text(c.in), pics), c.out);
  }
  DocRun r = text("\U0001F3C6");
  r.B = true;
  r.Color = "0b1d49";
  DocPics pics;
  EXPECT_EQ(runXML(12, r, pics),
            emoji + bold + "<w:color w:val=\"0b1d49\"/>" + size(24) + t("\U0001F3C6") + "</w:r>");
}

TEST(DocxXML, RunSizesColoursBoldAndText) {
  auto with = [](DocRun r, auto change) {
    change(r);
    return r;
  };
  // Sizes from 1 to 96 are doubled into half-points; 0, -4 and 97 fall back to the default, so 97
  // with a default of 22 gives 44. A colour is written only if it is exactly six hex digits in
  // either case, so a quote in it cannot end the attribute early. Each line feed closes one w:t
  // and opens the next, so a trailing one leaves an empty w:t.
  struct Case {
    const char* name;
    int defaultSize;
    DocRun run;
    std::string out;
  } cases[] = {
      {"default size", 12, text("שלום"), kRPr + size(24) + t("שלום") + "</w:r>"},
      {"size 0", 11, with(text("a"), [](DocRun& r) { r.Size = 0; }),
       kRPr + size(22) + t("a") + "</w:r>"},
      {"size 97", 22, with(text("a"), [](DocRun& r) { r.Size = 97; }),
       kRPr + size(44) + t("a") + "</w:r>"},
      {"negative", 15, with(text("a"), [](DocRun& r) { r.Size = -4; }),
       kRPr + size(30) + t("a") + "</w:r>"},
      {"size 96", 12, with(text("a"), [](DocRun& r) { r.Size = 96; }),
       kRPr + size(192) + t("a") + "</w:r>"},
      {"size 1", 12, with(text("a"), [](DocRun& r) { r.Size = 1; }),
       kRPr + size(2) + t("a") + "</w:r>"},
      {"bold and colour", 12, with(text("a"), [](DocRun& r) { r.B = true, r.Color = "1a4fc4"; }),
       kRPr + "<w:b/><w:bCs/><w:color w:val=\"1a4fc4\"/>" + size(24) + t("a") + "</w:r>"},
      {"colour in mixed case", 12, with(text("a"), [](DocRun& r) { r.Color = "1A4fC4"; }),
       kRPr + "<w:color w:val=\"1A4fC4\"/>" + size(24) + t("a") + "</w:r>"},
      {"colour with #", 12, with(text("a"), [](DocRun& r) { r.Color = "#1a4fc4"; }),
       kRPr + size(24) + t("a") + "</w:r>"},
      {"five digits", 12, with(text("a"), [](DocRun& r) { r.Color = "1a4fc"; }),
       kRPr + size(24) + t("a") + "</w:r>"},
      {"not hex", 12, with(text("a"), [](DocRun& r) { r.Color = "1a4fcg"; }),
       kRPr + size(24) + t("a") + "</w:r>"},
      {"quote in colour", 12, with(text("a"), [](DocRun& r) { r.Color = "\"/><x"; }),
       kRPr + size(24) + t("a") + "</w:r>"},
      {"empty text", 12, text(""), kRPr + size(24) + t("") + "</w:r>"},
      {"two line feeds", 12, text("a\n<b>\n"),
       kRPr + size(24) + t("a") + "<w:br/>" + t("&lt;b&gt;") + "<w:br/>" + t("") + "</w:r>"},
      {"carriage return before a line feed", 12, text("a\r\nb"),
       kRPr + size(24) + t("a&#xD;") + "<w:br/>" + t("b") + "</w:r>"},
      {"digits and Latin stay right to left", 12, text("123 abc & \"q\""),
       kRPr + size(24) + t("123 abc &amp; &#34;q&#34;") + "</w:r>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocPics pics;
    EXPECT_EQ(runXML(c.defaultSize, c.run, pics), c.out);
    EXPECT_TRUE(pics.empty());
  }
}

// Text and bold are set so that tests can tell that a picture run ignores them. A width or height
// of 0 stands for none given.
DocRun pic(std::string img, std::int64_t w = 0, std::int64_t h = 0) {
  DocRun r;
  r.Img = std::move(img);
  r.W = w;
  r.H = h;
  r.Text = "ignored";
  r.B = true;
  return r;
}

TEST(DocxXML, PictureRunIsWrittenExactlyAndCollected) {
  DocPics pics(2);  // two pictures came earlier in this build
  // The list already holds two, so the new picture is number 3 in its ids, its names and img3. The
  // height of 0 is replaced by the width: 200 points at 12700 units each make 2540000 both ways.
  std::string xml = picXML(pic("data:image/jpeg;base64,/9j/", 200, 0), pics);
  EXPECT_EQ(
      xml,
      R"(<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="2540000" cy="2540000"/><wp:docPr id="3" name="Picture 3"/><a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:nvPicPr><pic:cNvPr id="3" name="pic3.jpg"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="img3"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="2540000" cy="2540000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)");
  ASSERT_EQ(pics.size(), 3u);
  EXPECT_EQ(pics[2].ext, "jpg");
  EXPECT_EQ(pics[2].data, "\xff\xd8\xff");
}

TEST(DocxXML, PictureSizes) {
  // A width out of range becomes 80, and a height out of range takes the width that was settled
  // on. So 600 by 0 gives 80 by 80, and 500 by 701 gives 500 by 500, while a height of 700 still
  // holds.
  struct Case {
    std::int64_t w, h;
    const char* extent;
  } cases[] = {
      {600, 0, R"(cx="1016000" cy="1016000")"},  // 80 by 80
      {200, 0, R"(cx="2540000" cy="2540000")"},
      {0, 700, R"(cx="1016000" cy="8890000")"},
      {500, 701, R"(cx="6350000" cy="6350000")"},
      {1, -5, R"(cx="12700" cy="12700")"},
      {INT64_MAX, INT64_MIN, R"(cx="1016000" cy="1016000")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extent);
    DocPics pics;
    std::string xml = picXML(pic("data:image/png;base64,iVBORw0KGgo=", c.w, c.h), pics);
    // The size is written twice, for the inline frame and for the shape inside it, and both must
    // agree.
    EXPECT_NE(xml.find(std::string("<wp:extent ") + c.extent + "/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(std::string("<a:ext ") + c.extent + "/>"), std::string::npos);
  }
}

TEST(DocxXML, PicturesThatCannotBeUsedAreLeftOutAndLaterOnesKeepConsecutiveNumbers) {
  // Each of the first ten has a fault: another type, no data, missing padding, padding in the
  // middle, a line feed or space in the data, a prefix in capitals, a longer type name, padding
  // alone, or text before the prefix. None takes a number, so the good one at the end is picture
  // 1.
  DocPara runs = {pic("data:image/gif;base64,R0lGOD=="),    pic("data:image/png;base64,"),
                  pic("data:image/png;base64,AAA"),         pic("data:image/png;base64,AA=A"),
                  pic("data:image/png;base64,AA==\nAA=="),  pic("data:image/png;base64, AA=="),
                  pic("DATA:image/png;base64,AA=="),        pic("data:image/pngx;base64,AA=="),
                  pic("data:image/png;base64,===="),        pic("x data:image/png;base64,AA=="),
                  pic("data:image/png;base64,iVBORw0KGgo=")};
  DocPics pics;
  std::string xml = paraXMLKeep(runs, "", "", 12, 6, false, pics);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0].ext, "png");
  EXPECT_EQ(pics[0].data, "\x89PNG\r\n\x1a\n");
  EXPECT_NE(xml.find(R"(<wp:docPr id="1" name="Picture 1"/>)"), std::string::npos);
  EXPECT_NE(xml.find(R"(<a:blip r:embed="img1"/>)"), std::string::npos);
  EXPECT_EQ(xml.find("ignored"), std::string::npos);  // no text in place of a picture
  EXPECT_EQ(xml.find("<w:t"), std::string::npos);
  EXPECT_EQ(picRels(pics),
            "<Relationship Id=\"img1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            "Target=\"media/pic1.png\"/>\n");
}

TEST(DocxXML, ParagraphProperties) {
  // Space is in points and is written in twentieths, so 8 gives 160. Alignment is written only for
  // the exact word center; right and Center give no w:jc. The elements keep the order of the
  // schema: style, keepNext, bidi, spacing, jc.
  struct Case {
    const char* name;
    std::string style, align;
    std::int64_t space;
    bool keep;
    std::string pPr;
  } cases[] = {
      {"plain", "", "", 6, false,
       R"(<w:pPr><w:bidi/><w:spacing w:before="0" w:after="120"/></w:pPr>)"},
      {"heading, centred", "Heading1", "center", 8, false,
       R"(<w:pPr><w:pStyle w:val="Heading1"/><w:bidi/><w:spacing w:before="0" w:after="160"/><w:jc w:val="center"/></w:pPr>)"},
      {"kept, no space", "", "right", 0, true,
       R"(<w:pPr><w:keepNext/><w:bidi/><w:spacing w:before="0" w:after="0"/></w:pPr>)"},
      {"only exact center centres", "", "Center", 3, false,
       R"(<w:pPr><w:bidi/><w:spacing w:before="0" w:after="60"/></w:pPr>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocPics pics;
    EXPECT_EQ(paraXMLKeep({text("x")}, c.style, c.align, 12, c.space, c.keep, pics),
              "<w:p>" + c.pPr + kRPr + size(24) + t("x") + "</w:r></w:p>");
  }
  DocPics pics;
  EXPECT_EQ(paraXMLKeep({}, "", "", 12, 4, false, pics),
            R"(<w:p><w:pPr><w:bidi/><w:spacing w:before="0" w:after="80"/></w:pPr></w:p>)");
}

DocCell cell(std::string s, std::string shade = "") {
  DocCell c;
  c.Paras = {{text(std::move(s))}};
  c.Shade = std::move(shade);
  return c;
}

// tableXML ends with this empty paragraph, which puts 80 twentieths, or 4 points, after itself and
// keeps the next block apart from the table.
const std::string kAfterTable =
    R"(<w:p><w:pPr><w:bidi/><w:spacing w:before="0" w:after="80"/></w:pPr></w:p>)";

// The bar in extra separates what goes before w:bidi from what goes after w:spacing, as keepNext
// and jc sit at different places. Without a bar all of extra goes in front. Cell text defaults to
// 11 points, written as 22.
std::string cellPara(const std::string& text, const std::string& extra = "") {
  return R"(<w:p><w:pPr>)" + extra.substr(0, extra.find('|')) +
         R"(<w:bidi/><w:spacing w:before="0" w:after="40"/>)" +
         (extra.find('|') == std::string::npos ? "" : extra.substr(extra.find('|') + 1)) +
         "</w:pPr>" + kRPr + size(22) + t(text) + "</w:r></w:p>";
}

TEST(DocxXML, TableIsWrittenExactly) {
  DocBlock b;
  b.T = "table";
  // The second row is one cell short and gets an empty one. The shade with # is not six hex
  // digits, so its cell is left unshaded.
  b.Rows = {{cell("א", "0b1d49"), cell("ב", "#0b1d49")}, {cell("ג")}};
  b.Head = true;
  b.Keep = true;
  b.Center = true;
  b.Border = "dashed";
  b.Height = 24;
  // 25 percent of 10200 is 2550; 0 is not used as a width, so the second column gets an equal
  // share, 10200 / 2 = 5100.
  b.Widths = {25, 0};
  std::string border;
  for (const char* e : {"top", "left", "bottom", "right", "insideH", "insideV"})
    border += std::string("<w:") + e + R"( w:val="dashed" w:sz="6" w:space="0" w:color="9A9A9A"/>)";
  // Keep ties the first row to the next one. The last row uses the plain centre, without keepNext,
  // so the table is not tied to what follows it.
  const std::string keepCentre = "<w:keepNext/>|<w:jc w:val=\"center\"/>";
  const std::string centre = "|<w:jc w:val=\"center\"/>";
  const std::string emptyPara =
      R"(<w:p><w:pPr><w:bidi/><w:spacing w:before="0" w:after="40"/><w:jc w:val="center"/></w:pPr></w:p>)";
  // The header mark is on the first row only. The height of 24 points becomes 480 and is a least
  // height, so taller content can still grow the row.
  std::string expected =
      R"(<w:tbl><w:tblPr><w:bidiVisual/><w:tblW w:w="10200" w:type="dxa"/><w:tblBorders>)" +
      border +
      R"(</w:tblBorders><w:tblLayout w:type="fixed"/><w:tblCellMar><w:top w:w="60" w:type="dxa"/><w:left w:w="100" w:type="dxa"/><w:bottom w:w="60" w:type="dxa"/><w:right w:w="100" w:type="dxa"/></w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w="2550"/><w:gridCol w:w="5100"/></w:tblGrid>)"
      R"(<w:tr><w:trPr><w:cantSplit/><w:tblHeader/><w:trHeight w:val="480" w:hRule="atLeast"/></w:trPr>)"
      R"(<w:tc><w:tcPr><w:tcW w:w="2550" w:type="dxa"/><w:shd w:val="clear" w:color="auto" w:fill="0b1d49"/><w:vAlign w:val="center"/></w:tcPr>)" +
      cellPara("א", keepCentre) +
      R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="5100" w:type="dxa"/><w:vAlign w:val="center"/></w:tcPr>)" +
      cellPara("ב", keepCentre) +
      R"(</w:tc></w:tr><w:tr><w:trPr><w:cantSplit/><w:trHeight w:val="480" w:hRule="atLeast"/></w:trPr>)"
      R"(<w:tc><w:tcPr><w:tcW w:w="2550" w:type="dxa"/><w:vAlign w:val="center"/></w:tcPr>)" +
      cellPara("ג", centre) +
      R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="5100" w:type="dxa"/><w:vAlign w:val="center"/></w:tcPr>)" +
      emptyPara + "</w:tc></w:tr></w:tbl>" + kAfterTable;
  DocPics pics;
  EXPECT_EQ(tableXML(b, pics), expected);
}

TEST(DocxXML, TableGeometry) {
  // Rows of 3, 1 and 2 cells make three columns; shorter rows get empty cells at their end.
  DocBlock b;
  b.Rows = {{cell("1"), cell("2"), cell("3")}, {cell("4")}, {cell("5"), cell("6")}};
  // 816 and 3060 are 8 and 30 percent of 10200. The third column has no width given and gets 10200
  // / 3 = 3400, so the sum need not be the full width.
  b.Widths = {8, 30};
  DocPics pics;
  std::string xml = tableXML(b, pics);
  EXPECT_NE(
      xml.find(
          R"(<w:tblGrid><w:gridCol w:w="816"/><w:gridCol w:w="3060"/><w:gridCol w:w="3400"/></w:tblGrid>)"),
      std::string::npos);
  // Searching with the closing bracket skips w:trPr and w:tcPr. Nine cells are three rows of
  // three, though only six were given.
  std::size_t rows = 0, cells = 0, pos = 0;
  while ((pos = xml.find("<w:tr>", pos)) != std::string::npos) ++rows, ++pos;
  for (pos = 0; (pos = xml.find("<w:tc>", pos)) != std::string::npos; ++pos) ++cells;
  EXPECT_EQ(rows, 3u);
  EXPECT_EQ(cells, 9u);
  EXPECT_EQ(xml.find("w:tblHeader"), std::string::npos);
  EXPECT_EQ(xml.find("w:trHeight"), std::string::npos);
  EXPECT_EQ(xml.find("w:keepNext"), std::string::npos);
  EXPECT_EQ(xml.find("w:jc"), std::string::npos);
  EXPECT_NE(xml.find(R"(w:val="single")"), std::string::npos);

  // One percent is 102 twentieths, so 33 gives 3366. A percentage outside 1 to 100, or one that is
  // absent, gets an equal share instead: a quarter of 10200 is 2550, and a seventh is cut down to
  // 1457.
  struct Case {
    std::vector<std::int64_t> percents;
    std::size_t columns;
    std::vector<std::int64_t> twips;
  } cases[] = {
      {{}, 3, {3400, 3400, 3400}},
      {{50, 50}, 2, {5100, 5100}},
      {{5, 18, 8, 30, 27, 12}, 6, {510, 1836, 816, 3060, 2754, 1224}},
      {{-5, 101, 100, 33}, 4, {2550, 2550, 10200, 3366}},
      {{INT64_MAX}, 7, {1457}},
  };
  for (const auto& c : cases) {
    auto w = columnWidths(c.percents, c.columns);
    // Cuts the result to the expected length, so the seven-column case compares the first width
    // only.
    w.resize(c.twips.size());
    EXPECT_EQ(w, c.twips);
  }
}

TEST(DocxXML, TableWithoutCellsWritesNothing) {
  DocPics pics;
  DocBlock none;
  EXPECT_EQ(tableXML(none, pics), "");
  // Rows without cells count as no table at all, and the paragraph after the table is left out
  // too.
  none.Rows = {{}, {}};
  EXPECT_EQ(tableXML(none, pics), "");
}

TEST(DocxXML, RowHeightsAreBounded) {
  // A point is 20 twentieths, so 150 gives 3000. Zero, negative and huge heights leave the element
  // out, and the row then takes the height of its content.
  struct Case {
    std::int64_t height;
    const char* xml;  // nullptr: no least height
  } cases[] = {{150, R"(<w:trHeight w:val="3000" w:hRule="atLeast"/>)"},
               {1, R"(<w:trHeight w:val="20" w:hRule="atLeast"/>)"},
               {0, nullptr},
               {-24, nullptr},
               {INT64_MAX, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    DocBlock b;
    b.Rows = {{cell("x")}};
    b.Height = c.height;
    DocPics pics;
    std::string xml = tableXML(b, pics);
    if (c.xml)
      EXPECT_NE(xml.find(c.xml), std::string::npos);
    else
      EXPECT_EQ(xml.find("trHeight"), std::string::npos);
  }
}

}  // namespace
}  // namespace hunt
