// The Word document model: what a page sends to have a Word file written. A Doc is a title,
// a credit line for the footer and a list of blocks (paragraphs, headings, tables, page
// breaks); paragraphs are made of runs of text or pictures. The writer reads nothing else.
//
// The model arrives as JSON and is read the way every request body is: every member may be
// left out and then has its zero value; unknown members are ignored; a key matches a field
// exactly or else without regard to ASCII letter case, and the last match in the text wins;
// null leaves a field at its zero value (a list becomes empty). Numbers must be whole and
// within the 64-bit signed range; a fraction, an exponent form, a larger number or any value
// of the wrong JSON kind makes the whole model unreadable. So does a number beyond the range
// of a double anywhere in it, even in a member that would be ignored: the parser stops there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hunt {

// A run of text with a few character properties, or a picture when Img is not empty.
struct DocRun {
  std::string Text;    // line feeds start new lines inside the paragraph
  std::string Img;     // data:image/png;base64,... or data:image/jpeg;base64,...
  std::int64_t W = 0;  // picture width in points; 1 to 500, else 80
  std::int64_t H = 0;  // picture height in points; 1 to 700, else the width used
  bool B = false;
  std::string Color;      // RRGGBB; anything else means the automatic colour
  std::int64_t Size = 0;  // points; 1 to 96, else the default of the block kind
  bool operator==(const DocRun&) const = default;
};

using DocPara = std::vector<DocRun>;

// A table cell: its paragraphs (none means one empty paragraph) and its fill colour.
struct DocCell {
  std::vector<DocPara> Paras;
  std::string Shade;  // RRGGBB; anything else means no fill
  bool operator==(const DocCell&) const = default;
};

// One block of the body. T is "p", "h1", "h2", "table" or "break"; anything else writes
// nothing. Which members each kind reads is the writer's business.
struct DocBlock {
  std::string T;
  DocPara Runs;
  std::string Align;                       // "center", or the start of the right-to-left line
  std::vector<std::vector<DocCell>> Rows;  // right to left
  bool Head = false;                       // the first row repeats on every page
  std::vector<std::int64_t> Widths;        // percent of the table's width, per column
  std::int64_t Height = 0;                 // least row height in points; 0 means none
  std::string Border;                      // "dashed", or single lines
  std::int64_t Space = 0;                  // points after a paragraph; 0 means 6
  bool Keep = false;
  bool Center = false;
  bool operator==(const DocBlock&) const = default;
};

struct Doc {
  std::string Title;   // in the document's properties only
  std::string Credit;  // the footer line of every page
  std::vector<DocBlock> Blocks;
  bool operator==(const Doc&) const = default;
};

// How large a Doc the writer takes. A kit is far smaller (the largest the editor can make
// has about 4,000 elements, 700 table cells and 250 kB of text); the bounds keep a small
// request from asking for a document of gigabytes: every row of a table is filled out to
// its widest row, and every line feed becomes markup of its own.
struct DocLimits {
  std::size_t elements;  // blocks, runs, cell paragraphs, rows, cells, widths, line feeds
  std::size_t cells;     // table cells as written: rows times the widest row, all tables
  std::size_t text;      // bytes of every text member, pictures aside
  std::size_t pictures;  // bytes of the pictures' data addresses
};
inline constexpr DocLimits kDocLimits{100000, 20000, 4 << 20, 8 << 20};

enum class DocRead { ok, unreadable, tooLarge };

// Reads a Doc from one JSON value (null reads as an empty Doc): unreadable when the text is
// not JSON or any member breaks the rules above, too large past the limits (reading stops
// there, so nothing larger is ever held); out is then unspecified.
DocRead readDocWithin(std::string_view json, Doc& out, const DocLimits& limits = kDocLimits);

// The same, true only when the Doc was read whole within kDocLimits.
bool readDoc(std::string_view json, Doc& out);

}  // namespace hunt
