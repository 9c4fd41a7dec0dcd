// The parts of the Word package and their assembly. Each part is UTF-8 XML that opens with
// the standalone declaration and a line feed and never ends with one; the lists of the
// content types and relationships put one element on a line.
#include "docs/docx.h"

#include <ctime>
#include <mutex>

#include "docs/docx_xml.h"
#include "host/app_info.h"
#include "host/clock.h"

namespace hunt {
namespace {

// Held by makeDocx for a whole build, so one Word file is built at a time: a build holds
// the body, the pictures and their compressed copies in memory at once.
std::mutex docxMu;

// The builders below start their string with this text. The fuzz target for Word files demands the
// same bytes at the start of each XML part, so a change here has to be made there too.
constexpr std::string_view kDecl =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Bound to the prefix r in the document part, where the section's r:id attribute needs it to name
// the footer's relationship.
constexpr std::string_view kRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The largest spacing Word accepts, in points.
constexpr std::int64_t kMaxSpace = 1584;

// Pictures need no Override of their own, because the Default lines type them by extension. Only
// png and jpg are listed, so a picture stored under another extension would need a new line here.
// An added XML part without an Override would count as plain application/xml.
std::string contentTypes() {
  std::string out(kDecl);
  out +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
      "<Default Extension=\"png\" ContentType=\"image/png\"/>\n"
      "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>\n"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document."
      "main+xml\"/>\n"
      "<Override PartName=\"/word/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/"
      ">\n"
      "<Override PartName=\"/word/footer1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/"
      ">\n"
      "<Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>\n"
      "</Types>";
  return out;
}

// Wraps finished Relationship elements. The lines go in unescaped and the closing tag follows
// directly, so callers pass complete markup with a line feed after each element.
std::string relationships(std::string_view lines) {
  std::string out(kDecl);
  out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n";
  out += lines;
  out += "</Relationships>";
  return out;
}

// Readers find the main document through the first entry, not by its file name. Targets here are
// relative to the package root.
std::string packageRels() {
  return relationships(
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"word/document.xml\"/>\n"
      "<Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
      "core-properties\" Target=\"docProps/core.xml\"/>\n");
}

// Targets are relative to word/, so styles.xml means word/styles.xml. The id rFoot must stay equal
// to the one document() puts in its footerReference. The picture lines come from pics, which must
// already hold the pictures of the body.
std::string documentRels(const DocPics& pics) {
  return relationships(
      "<Relationship Id=\"rStyles\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>\n"
      "<Relationship Id=\"rFoot\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" "
      "Target=\"footer1.xml\"/>\n" +
      picRels(pics));
}

// The XML of one block of the body; nothing for a kind the model does not know.
std::string blockXML(const DocBlock& b, DocPics& pics) {
  if (b.T == "p") {
    // A spacing out of range falls back to 6 points and is not clamped: 1584 stays 1584, while 0
    // and 1585 both become 6.
    std::int64_t space = b.Space >= 1 && b.Space <= kMaxSpace ? b.Space : 6;
    return paraXMLKeep(b.Runs, "", b.Align, 12, space, b.Keep, pics);
  }
  // The sizes 22 and 15 agree with the half-point values 44 and 30 in styles(). Keep is passed as
  // false because the heading styles already carry keepNext.
  if (b.T == "h1") return paraXMLKeep(b.Runs, "Heading1", b.Align, 22, 8, false, pics);
  if (b.T == "h2") return paraXMLKeep(b.Runs, "Heading2", b.Align, 15, 6, false, pics);
  // A break is one point tall: a part that fills its page to the last lines
  // must not push the break itself onto a page of its own, which would print blank.
  if (b.T == "break")
    return "<w:p><w:pPr><w:bidi/><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
           "w:lineRule=\"exact\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"2\"/></w:rPr><w:br "
           "w:type=\"page\"/></w:r></w:p>";
  if (b.T == "table") return tableXML(b, pics);
  return "";
}

// Besides returning the XML, this collects the body's pictures in pics, which the relationships
// and the media files are later made from.
std::string document(const std::vector<DocBlock>& blocks, DocPics& pics) {
  std::string out(kDecl);
  out += "<w:document xmlns:w=\"" + std::string(kNsW) + "\" xmlns:r=\"" + std::string(kRel) +
         "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
         "<w:body>";
  for (const DocBlock& b : blocks) out += blockXML(b, pics);
  // The section properties must be the last child of the body. Lengths are twentieths of a point:
  // 11906 by 16838 is A4, and 850 is 42.5 points, about 15 mm.
  out +=
      "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rFoot\"/><w:pgSz w:w=\"11906\" "
      "w:h=\"16838\"/><w:pgMar w:top=\"850\" w:right=\"850\" w:bottom=\"850\" w:left=\"850\" "
      "w:header=\"400\" w:footer=\"400\" w:gutter=\"0\"/><w:bidi/></w:sectPr></w:body></"
      "w:document>";
  return out;
}

std::string styles() {
  std::string out(kDecl);
  out += "<w:styles xmlns:w=\"" + std::string(kNsW) + "\">\n";
  out +=
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" "
      "w:cs=\"Arial\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"he-IL\" "
      "w:bidi=\"he-IL\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:bidi/><w:spacing "
      "w:after=\"120\" w:line=\"276\" "
      "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>\n"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/><w:pPr><w:bidi/></w:pPr></w:style>\n"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading "
      "1\"/><w:basedOn w:val=\"Normal\"/><w:next "
      "w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:bidi/><w:outlineLvl "
      "w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:bCs/><w:sz w:val=\"44\"/><w:szCs "
      "w:val=\"44\"/></w:rPr></w:style>\n"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading "
      "2\"/><w:basedOn w:val=\"Normal\"/><w:next "
      "w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:bidi/><w:spacing "
      "w:before=\"200\"/><w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr><w:b/><w:bCs/><w:sz "
      "w:val=\"30\"/><w:szCs w:val=\"30\"/></w:rPr></w:style>\n"
      "</w:styles>";
  return out;
}

// Built even for an empty credit, since the document, its relationships and the content types
// refer to this part unconditionally.
std::string footer(std::string_view credit, DocPics& pics) {
  DocRun line;
  line.Text = std::string(credit);
  line.Color = "7A7A86";
  line.Size = 9;
  std::string out(kDecl);
  out += "<w:ftr xmlns:w=\"" + std::string(kNsW) + "\">";
  out += paraXMLKeep({line}, "", "center", 9, 0, false, pics);
  return out + "</w:ftr>";
}

// Title and creator are escaped here, but time is inserted as it stands, so it must already be a
// W3CDTF date such as w3cTime gives. Created and modified get the same moment.
std::string coreProperties(std::string_view title, const std::string& time) {
  std::string creator = std::string(appInfo.Title) + " · טוברל";
  std::string out(kDecl);
  out +=
      "<cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  out += "<dc:title>" + xmlText(title) + "</dc:title><dc:creator>" + xmlText(creator) +
         "</dc:creator>\n";
  out += "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + time +
         "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + time +
         "</dcterms:modified>\n";
  return out + "</cp:coreProperties>";
}

}  // namespace

std::vector<ZipEntry> docxEntries(std::string_view title, std::string_view credit,
                                  const std::vector<DocBlock>& blocks,
                                  std::chrono::system_clock::time_point now) {
  DocPics pics;
  // Body and footer are built before the list below, because documentRels reads pics and would
  // miss pictures added later.
  std::string body = document(blocks, pics);
  std::string foot = footer(credit, pics);
  std::vector<ZipEntry> entries = {
      {"[Content_Types].xml", contentTypes()},
      {"_rels/.rels", packageRels()},
      {"word/_rels/document.xml.rels", documentRels(pics)},
      {"word/document.xml", std::move(body)},
      {"word/styles.xml", styles()},
      {"word/footer1.xml", std::move(foot)},
      {"docProps/core.xml", coreProperties(title, w3cTime(now))},
  };
  // Numbering starts at 1, so a first picture with extension png becomes word/media/pic1.png, and
  // these names must agree with the targets in the relationships. The bytes are moved out of pics,
  // which is why this comes last.
  for (std::size_t i = 0; i < pics.size(); ++i)
    entries.push_back(
        {"word/media/pic" + std::to_string(i + 1) + "." + pics[i].ext, std::move(pics[i].data)});
  return entries;
}

std::optional<std::string> makeDocx(std::string_view title, std::string_view credit,
                                    const std::vector<DocBlock>& blocks,
                                    std::chrono::system_clock::time_point now) {
  // The lock covers building the parts as well as zipping them. docxEntries takes no lock itself,
  // so code calling it directly is not held to one build at a time.
  std::lock_guard<std::mutex> lock(docxMu);
  return zipArchive(docxEntries(title, credit, blocks, now));
}

}  // namespace hunt
