// Paragraphs, runs, pictures and tables as WordprocessingML. Elements inside property
// containers stand in the order of the format's schema, since Word refuses a file whose
// properties are out of order. Numbers that the page sends are bounded before they are
// scaled, so no value can overflow or write a measure the format does not allow.
#include "docs/docx_xml.h"

#include <algorithm>

#include "docs/emoji.h"

namespace hunt {
namespace {

// WordprocessingML gives spacing and widths in twentieths of a point, DrawingML gives lengths in
// EMU, 914,400 to the inch and so 12,700 to the point.
constexpr std::int64_t kTwipsPerPoint = 20;
constexpr std::int64_t kEmuPerPoint = 12700;
// The largest spacing and row height Word accepts, in points.
constexpr std::int64_t kMaxMeasure = 1584;

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool inRange(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return v >= lo && v <= hi;
}

// Length of the valid UTF-8 sequence at s[i] and its code point, or 0 when the bytes there
// are not one (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8At(std::string_view s, std::size_t i, char32_t& cp) {
  // Plain char may be signed, so bytes from 0x80 up would compare as negative without this cast.
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  std::size_t n;
  // The bounds of the second byte alone; later bytes have the full 0x80 to 0xBF. Narrowing them
  // per lead byte is what keeps out the forms named above: after 0xE0 a second byte below 0xA0
  // would be overlong, after 0xED one above 0x9F would be a surrogate.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char t = b(i + k);
    if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) return 0;
    // Each further byte adds six bits: 0xD7 0x90 starts as 0x17 and becomes 0x17 << 6 | 0x10 =
    // 0x5D0, the letter alef.
    cp = (cp << 6) | (t & 0x3F);
  }
  return n;
}

// The characters XML 1.0 allows, less tab, line feed and carriage return, which xmlText turns into
// references before it asks here. U+FFFE and U+FFFF are valid UTF-8 but not allowed.
bool xmlAllows(char32_t cp) {
  return (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::string num(std::int64_t v) {
  return std::to_string(v);
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // '=' lands here too, so padding anywhere but at the end makes decodeBase64 refuse the text.
  return -1;
}

// The cell's paragraphs, or one empty paragraph.
const std::vector<DocPara>& cellParas(const DocCell& cell) {
  // One paragraph without runs, shared by all empty cells; it is static because the function
  // returns a reference to it.
  static const std::vector<DocPara> kOneEmpty(1);
  return cell.Paras.empty() ? kOneEmpty : cell.Paras;
}

// Leaves w:tbl open: tableXML adds the rows and the closing tag. With w:bidiVisual the first cell
// of a row stands at the right.
std::string tableProperties(const DocBlock& block, const std::vector<std::int64_t>& widths) {
  std::string line = block.Border == "dashed" ? "dashed" : "single";
  std::string out = "<w:tbl><w:tblPr><w:bidiVisual/><w:tblW w:w=\"" + num(kTableWidth) +
                    "\" w:type=\"dxa\"/><w:tblBorders>";
  for (const char* edge : {"top", "left", "bottom", "right", "insideH", "insideV"})
    out += std::string("<w:") + edge + " w:val=\"" + line +
           "\" w:sz=\"6\" w:space=\"0\" w:color=\"9A9A9A\"/>";
  out +=
      "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:top w:w=\"60\" "
      "w:type=\"dxa\"/><w:left w:w=\"100\" w:type=\"dxa\"/><w:bottom w:w=\"60\" "
      "w:type=\"dxa\"/><w:right w:w=\"100\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
  for (std::int64_t w : widths) out += "<w:gridCol w:w=\"" + num(w) + "\"/>";
  out += "</w:tblGrid>";
  return out;
}

std::string cellXML(const DocCell& cell, std::int64_t width, const DocBlock& block, bool keep,
                    DocPics& pics) {
  std::string out = "<w:tc><w:tcPr><w:tcW w:w=\"" + num(width) + "\" w:type=\"dxa\"/>";
  // The colour goes into the attribute unescaped, so anything but six hex digits must be dropped
  // here.
  if (colorRE.match(cell.Shade))
    out += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + cell.Shade + "\"/>";
  if (block.Center) out += "<w:vAlign w:val=\"center\"/>";
  out += "</w:tcPr>";
  for (const DocPara& p : cellParas(cell))
    out += paraXMLKeep(p, "", block.Center ? "center" : "", 11, 2, keep, pics);
  return out + "</w:tc>";
}

}  // namespace

bool ColorPattern::match(std::string_view s) const {
  return s.size() == 6 && std::all_of(s.begin(), s.end(), isHex);
}

// The base64 part of the result is a view into s, so the text must outlive the match.
// "data:image/png;base64,AAAA" gives type "png" and "AAAA"; "data:image/jpg" is refused, since
// only "png" and "jpeg" are known.
std::optional<PicMatch> PicPattern::match(std::string_view s) const {
  constexpr std::string_view head = "data:image/", tail = ";base64,";
  if (!s.starts_with(head)) return std::nullopt;
  s.remove_prefix(head.size());
  std::string_view type = s.starts_with("png") ? "png" : s.starts_with("jpeg") ? "jpeg" : "";
  if (type.empty()) return std::nullopt;
  s.remove_prefix(type.size());
  if (!s.starts_with(tail)) return std::nullopt;
  s.remove_prefix(tail.size());
  // Only an empty rest or a line feed is refused here; other characters outside the alphabet are
  // left for decodeBase64 to find.
  if (s.empty() || s.find('\n') != std::string_view::npos) return std::nullopt;
  return PicMatch{type, s};
}

// Strict decoding: the length must be a multiple of four, with no blanks or line breaks. An empty
// text decodes to an empty string, not to a failure, so picXML tests for that apart.
std::optional<std::string> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  // acc collects six bits per character and gives up a byte once eight are waiting. "TWE=" has one
  // pad, so T, W and E bring 18 bits: "Ma" comes out and the last two bits are dropped. At most 12
  // bits are ever waiting, so older ones may fall off the top of acc.
  std::uint32_t acc = 0;
  std::size_t bits = 0;
  for (std::size_t i = 0; i < text.size() - pad; ++i) {
    int v = base64Value(text[i]);
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The result fits both element text and attribute values.
std::string xmlText(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    switch (c) {
      case '"':
        out += "&#34;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      // As references, tabs and line ends survive a parser, which would turn them into spaces
      // inside an attribute and a bare carriage return into a line feed.
      case '\t':
        out += "&#x9;";
        break;
      case '\n':
        out += "&#xA;";
        break;
      case '\r':
        out += "&#xD;";
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80) {
          out += c;
          break;
        }
        // Control characters come here as well; utf8At gives 0 for them, so each becomes one
        // U+FFFD. A sequence cut short after two bytes gives two, but U+FFFE gives one for its
        // three bytes.
        char32_t cp = 0;
        std::size_t n = utf8At(s, i, cp);
        if (n == 0 || !xmlAllows(cp)) {
          out += kReplacement;  // one for each byte that starts no valid character
          i += n == 0 ? 1 : n;
        } else {
          out.append(s, i, n);
          i += n;
        }
        // Continues the for loop, past the ++i below, because i has already moved by the whole
        // character.
        continue;
    }
    ++i;
  }
  return out;
}

// size is the default for runs that set none, in points. style is written unescaped and spaceAfter
// is scaled unchecked, so the caller must pass a plain style name and a bounded number.
std::string paraXMLKeep(const DocPara& runs, std::string_view style, std::string_view align,
                        std::int64_t size, std::int64_t spaceAfter, bool keep, DocPics& pics) {
  std::string out = "<w:p><w:pPr>";
  if (!style.empty()) out += "<w:pStyle w:val=\"" + std::string(style) + "\"/>";
  if (keep) out += "<w:keepNext/>";
  out +=
      "<w:bidi/><w:spacing w:before=\"0\" w:after=\"" + num(spaceAfter * kTwipsPerPoint) + "\"/>";
  // Without w:jc the paragraph starts at the right, because w:bidi makes it right-to-left.
  if (align == "center") out += "<w:jc w:val=\"center\"/>";
  out += "</w:pPr>";
  for (const DocRun& r : runs) out += runXML(size, r, pics);
  return out + "</w:p>";
}

namespace {

// The run properties before the size: fonts, bold and colour.
std::string runFonts(const DocRun& run, bool emoji) {
  // Leaves w:rPr open, since the size elements must follow the colour; runXML adds them and the
  // closing tag. An emoji piece names its font in all four slots, as Word chooses the slot by
  // character.
  std::string font = emoji ? kEmojiFont : "Arial";
  std::string out = "<w:r><w:rPr><w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\"";
  if (emoji) out += " w:eastAsia=\"" + font + "\"";
  out += " w:cs=\"" + font + "\"/>";
  // w:b does not reach complex scripts such as Hebrew, which need w:bCs.
  if (run.B) out += "<w:b/><w:bCs/>";
  if (colorRE.match(run.Color)) out += "<w:color w:val=\"" + run.Color + "\"/>";
  return out;
}

// One text run of the piece; each line feed becomes a line break.
std::string textRun(std::string_view rPr, std::string_view text) {
  std::string out(rPr);
  // "a\nb" gives a text, a break and a text. A line feed at the end still gets its break, followed
  // by an empty text. xml:space keeps blanks at the ends of each part.
  for (bool first = true;; first = false) {
    std::size_t lf = text.find('\n');
    if (!first) out += "<w:br/>";
    out += "<w:t xml:space=\"preserve\">" + xmlText(text.substr(0, lf)) + "</w:t>";
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return out + "</w:r>";
}

// Where the emoji of a text start and end: the offsets at which the text turns from
// ordinary characters to emoji and back, beginning with 0 and ordinary text. A character
// followed by the emoji selector, and a joiner after an emoji, count as emoji.
std::vector<std::size_t> emojiTurns(std::string_view s) {
  std::vector<std::size_t> turns{0};
  bool emoji = false;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    std::size_t n = utf8At(s, i, cp);
    bool here = false;
    if (n == 0) {
      // A byte that starts no valid character counts as ordinary text and is passed alone, in step
      // with xmlText.
      n = 1;
    } else if (joinsEmoji(cp)) {
      here = emoji;
    } else {
      char32_t next = 0;
      // The selector comes after the character it changes, hence the look ahead.
      here = isEmoji(cp) || (i + n < s.size() && utf8At(s, i + n, next) && next == kEmojiSelector);
    }
    if (here != emoji) turns.push_back(i);
    emoji = here;
    i += n;
  }
  return turns;
}

}  // namespace

std::string runXML(std::int64_t defaultSize, const DocRun& run, DocPics& pics) {
  // A picture takes the place of the run's text, even when picXML finds it unusable and writes
  // nothing.
  if (!run.Img.empty()) return picXML(run, pics);
  // Word counts font sizes in half points, so 11 becomes 22.
  std::string half = num((inRange(run.Size, 1, 96) ? run.Size : defaultSize) * 2);
  std::string size =
      "<w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half + "\"/><w:rtl/></w:rPr>";
  std::string_view text = run.Text;
  std::vector<std::size_t> turns = emojiTurns(text);
  turns.push_back(text.size());
  std::string out;
  // Ordinary text and emoji alternate; an empty text still gives its one empty run.
  for (std::size_t k = 0; k + 1 < turns.size(); ++k) {
    // A text that begins with an emoji has turns 0, 0, ...: the empty ordinary piece is skipped,
    // yet it keeps odd k meaning emoji. For "a", a four-byte emoji and "b" the offsets are 0, 1,
    // 5, 6, which gives three runs.
    if (turns[k] == turns[k + 1] && !(k == 0 && text.empty())) continue;
    out +=
        textRun(runFonts(run, k % 2 == 1) + size, text.substr(turns[k], turns[k + 1] - turns[k]));
  }
  return out;
}

std::string picXML(const DocRun& run, DocPics& pics) {
  std::optional<PicMatch> m = picRE.match(run.Img);
  if (!m) return "";
  std::optional<std::string> bytes = decodeBase64(m->base64);
  if (!bytes || bytes->empty()) return "";
  std::string ext = m->type == "jpeg" ? "jpg" : "png";
  // Added only once the bytes are known to be usable, so numbers have no gaps. The new size is the
  // picture's number, from 1, and picRels derives the same "img" id and file name from its place
  // in the list.
  pics.push_back({ext, std::move(*bytes)});
  std::string n = num(static_cast<std::int64_t>(pics.size()));
  std::int64_t w = inRange(run.W, 1, 500) ? run.W : 80;
  // Falls back to the width in use, so a picture with neither measure is 80 by 80 points, or
  // 1,016,000 EMU each way.
  std::int64_t h = inRange(run.H, 1, 700) ? run.H : w;
  std::string cx = num(w * kEmuPerPoint), cy = num(h * kEmuPerPoint);
  return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent "
         "cx=\"" +
         cx + "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + n + "\" name=\"Picture " + n +
         "\"/><a:graphic "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
         "<pic:cNvPr id=\"" +
         n + "\" name=\"pic" + n + "." + ext +
         "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"img" + n +
         "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off "
         "x=\"0\" y=\"0\"/><a:ext cx=\"" +
         cx + "\" cy=\"" + cy +
         "\"/></a:xfrm><a:prstGeom "
         "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></"
         "a:graphic></wp:inline></w:drawing></w:r>";
}

// columns must not be 0, since the even share divides by it; tableXML returns before that.
// Percentages are not balanced against the rest: with three columns and {50}, the first gets half
// the table's width and the others a third each.
std::vector<std::int64_t> columnWidths(const std::vector<std::int64_t>& percents,
                                       std::size_t columns) {
  std::vector<std::int64_t> out(columns, kTableWidth / static_cast<std::int64_t>(columns));
  for (std::size_t i = 0; i < columns && i < percents.size(); ++i)
    if (inRange(percents[i], 1, 100)) out[i] = percents[i] * kTableWidth / 100;
  return out;
}

std::string tableXML(const DocBlock& block, DocPics& pics) {
  std::size_t columns = 0;
  for (const auto& row : block.Rows) columns = std::max(columns, row.size());
  if (columns == 0) return "";
  std::vector<std::int64_t> widths = columnWidths(block.Widths, columns);
  std::string out = tableProperties(block, widths);
  // Stays empty, leaving rows to their content, when the height is 0 or out of range; 20 points
  // gives 400.
  std::string height;
  if (inRange(block.Height, 1, kMaxMeasure))
    height =
        "<w:trHeight w:val=\"" + num(block.Height * kTwipsPerPoint) + "\" w:hRule=\"atLeast\"/>";
  static const DocCell kEmptyCell;
  for (std::size_t r = 0; r < block.Rows.size(); ++r) {
    const auto& row = block.Rows[r];
    out += "<w:tr><w:trPr><w:cantSplit/>";
    if (r == 0 && block.Head) out += "<w:tblHeader/>";
    out += height + "</w:trPr>";
    // The last row is left out, or the table would also be tied to the paragraph after it.
    bool keep = block.Keep && r + 1 < block.Rows.size();
    // Runs to the widest row, so short rows are filled out with empty cells and match the grid.
    for (std::size_t k = 0; k < columns; ++k)
      out += cellXML(k < row.size() ? row[k] : kEmptyCell, widths[k], block, keep, pics);
    out += "</w:tr>";
  }
  // The empty paragraph keeps Word from joining this table to one that follows directly.
  return out + "</w:tbl>" + paraXMLKeep({}, "", "", 11, 4, false, pics);
}

// Call this after the whole body is written, because picXML fills the list as it goes.
std::string picRels(const DocPics& pics) {
  std::string out;
  for (std::size_t i = 0; i < pics.size(); ++i) {
    std::string n = std::to_string(i + 1);
    out += "<Relationship Id=\"img" + n +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "image\" Target=\"media/pic" +
           n + "." + pics[i].ext + "\"/>\n";
  }
  return out;
}

}  // namespace hunt
