// The XML of a Word document's body: paragraphs, runs of text, inline pictures and tables,
// as WordprocessingML (transitional). Every paragraph and run is right to left in Arial;
// sizes are given in points and written in the units of the format (half-points for text,
// twips for spacing and widths, EMU for pictures). Text is escaped so that nothing a page
// sends can change the XML around it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docs/docx_model.h"

namespace hunt {

// A picture collected while the body is written; its number is its place in the build's
// list, counted from 1.
struct DocPic {
  std::string ext;   // "png" or "jpg"
  std::string data;  // the decoded bytes
};
using DocPics = std::vector<DocPic>;

// The colour pattern ^[0-9A-Fa-f]{6}$, matched by hand.
struct ColorPattern {
  bool match(std::string_view s) const;
};
inline constexpr ColorPattern colorRE{};

// The picture pattern ^data:image/(png|jpeg);base64,(.+)$ (on one line), matched by hand.
struct PicMatch {
  std::string_view type;    // "png" or "jpeg"
  std::string_view base64;  // the text after the comma
};
struct PicPattern {
  std::optional<PicMatch> match(std::string_view s) const;
};
inline constexpr PicPattern picRE{};

// Standard base64 with padding; nothing when the text is not such base64.
std::optional<std::string> decodeBase64(std::string_view text);

// The full width of a table in twips, six twips less than the width of the text.
inline constexpr std::int64_t kTableWidth = 10200;

// The text escaped for XML in one pass: the five markup characters, tab, line feed and
// carriage return as references, and every character that XML 1.0 does not allow (and
// every byte that does not start a valid UTF-8 sequence) as U+FFFD.
std::string xmlText(std::string_view s);

// One paragraph: optional style, keep with next, right to left, space after (points) and
// centred when align is exactly "center"; each run at the default size (points).
std::string paraXMLKeep(const DocPara& runs, std::string_view style, std::string_view align,
                        std::int64_t size, std::int64_t spaceAfter, bool keep, DocPics& pics);

// One run: a text run, or a picture run when Img is not empty (empty for a picture that
// cannot be used).
std::string runXML(std::int64_t defaultSize, const DocRun& run, DocPics& pics);

// One inline picture run, adding the picture to pics; empty when Img does not match the
// pattern or its base64 gives no bytes.
std::string picXML(const DocRun& run, DocPics& pics);

// A table block and the empty paragraph after it; empty when the table has no cell.
std::string tableXML(const DocBlock& block, DocPics& pics);

// The column widths of a table of that many columns, in twips.
std::vector<std::int64_t> columnWidths(const std::vector<std::int64_t>& percents,
                                       std::size_t columns);

// One relationship line (ended by a line feed) per picture of the build.
std::string picRels(const DocPics& pics);

}  // namespace hunt
