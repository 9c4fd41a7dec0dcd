// Page assembly: every page the program shows, and the phone game file, is a template held
// in the executable whose placeholders (__NAME__) are replaced in one left-to-right scan,
// after the small shared blocks have been filled the same way. The hunt data goes in as it
// stands, never rescanned, so a placeholder typed into a hunt stays as typed. The editor
// page, asked for at every start, is planned instead: kept as the pieces it is sent in,
// views into the embedded files, so that it is never joined into one block.
#pragma once

#include <deque>
#include <memory>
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
  std::string site;      // the maker's site home address, at __SITE__
  std::string siteHost;  // its host, at __SITEHOST__ in the kit's credit line
};

struct Templates {
  PagePieces pieces;
};

// A page as the pieces it is sent in, in order: views into the executable's embedded files
// and into the short texts the plan keeps (pictures, addresses), with the place where each
// request's own text goes (`slot`, an index into parts; none when the page takes none).
// Made once; sending it copies nothing.
struct PagePlan {
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  std::vector<std::string_view> parts;
  std::size_t slot = kNoSlot;
  std::deque<std::string> kept;
};

// The editor page, planned from the pieces of the last prepareTemplates: its scripts, style
// and shared blocks in place, and the window state's place (__STATE__) as the slot.
std::shared_ptr<const PagePlan> editorPlan();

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
