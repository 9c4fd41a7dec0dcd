// Builders of the Word document model for the unit tests that write its parts.
#pragma once

#include <string>
#include <utility>

#include "docs/docx_model.h"

namespace hunt::test {

// A run of plain text.
inline DocRun text(std::string s) {
  DocRun r;
  r.Text = std::move(s);
  return r;
}

}  // namespace hunt::test
