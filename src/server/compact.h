// Compacting the program's own page scripts and style sheets for the game page, whose phone
// file travels to phones by message: whole-line comments, indentation and blank lines go.
#pragma once

#include <string>
#include <string_view>

namespace hunt {

// The source without its indentation, blank lines and comments that fill whole lines (lines
// starting with // and blocks starting a line with /* and ending a line with */). Nothing
// inside a line changes. Text that a line-wise cut could change in meaning (a template
// literal, a line continued with a backslash, code after a block comment's end) is given
// back unchanged.
std::string compactSource(std::string_view src);

}  // namespace hunt
