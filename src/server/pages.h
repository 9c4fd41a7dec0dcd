// Page assembly: every page the program shows, and the phone game file, is a template held
// in the executable whose placeholders (__NAME__) are replaced in two single left-to-right
// scans. The shared blocks go in first, so their own placeholders are filled by the second
// pass; the hunt data goes in last, in a pass that never rescans what it inserted, so a
// placeholder typed into a hunt stays as typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hunt {

// The shared pieces and per-process values that templates draw on.
struct PagePieces {
  std::string baseHTML, baseCSS, sigHTML;
  std::string_view logoPNG, emblemPNG;
  std::string token, title, version, appID;
  std::string site;  // the maker's site home address, at __SITE__
};

struct Templates {
  std::string editorPage;
  PagePieces pieces;
};

// Reads the embedded files once (the page scripts join the editor's template here, with
// the site's host written into the kit's credit line).
void prepareTemplates();
const Templates& templates();

// The kit page's template, made on first use from any thread, with the site's host that
// the last prepareTemplates saw: a start that prints nothing never makes it.
const std::string& kitPageTemplate();

// The game page's template, made on first use from any thread: its scripts and style are
// compacted, work that the editor's first answer need not wait for.
const std::string& gamePageTemplate();

// Assembles a template with the given pieces; data is raw JSON text, parts a list of ids.
// An absent value is written as null. Never fails.
std::string assemblePage(const PagePieces& pieces, std::string_view tmpl,
                         const std::optional<std::string>& data,
                         const std::optional<std::vector<std::string>>& parts);

// assemblePage with the program's own pieces.
std::string fillPage(std::string_view tmpl, const std::optional<std::string>& data,
                     const std::optional<std::vector<std::string>>& parts);

// Makes JSON text safe to stand as an expression inside a script element: < becomes \u003c
// (so the element cannot be closed early), U+2028 and U+2029 become \u2028 and \u2029.
std::string scriptSafe(std::string_view json);

// Standard base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

}  // namespace hunt
