// The Word file writer: turns a Doc into a WordprocessingML package (a .docx file) held in
// memory. The package's parts are fixed apart from the body, the footer line, the title,
// the time and the pictures: A4 portrait with 15 mm margins, a right-to-left section,
// Hebrew (Israel) and Arial throughout, two heading styles, and the credit line centred in
// the footer of every page.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docs/docx_model.h"
#include "docs/zip.h"

namespace hunt {

// The package's entries in their order: content types, package relationships, document
// relationships, body, styles, footer, core properties, then one media entry per picture.
std::vector<ZipEntry> docxEntries(std::string_view title, std::string_view credit,
                                  const std::vector<DocBlock>& blocks,
                                  std::chrono::system_clock::time_point now);

// The bytes of the .docx file, or nothing when the archive cannot be made.
std::optional<std::string> makeDocx(
    std::string_view title, std::string_view credit, const std::vector<DocBlock>& blocks,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace hunt
