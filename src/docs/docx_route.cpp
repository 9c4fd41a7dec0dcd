// /api/docx. The package is built whole in memory, then written to a temporary file beside
// its final name and given the first free numbered name without replacing anything, so an
// existing file is never replaced and only a whole file ever shows under a real name.
#include "docs/docx_route.h"

#include <optional>
#include <string>

#include "docs/docx.h"
#include "docs/docx_model.h"
#include "host/desktop.h"
#include "store/files.h"

namespace hunt {
namespace {

constexpr const char* kDocxFailed = "שמירת קובץ ה-Word לא הצליחה";

}  // namespace

ApiResult apiDocx(Request& req) {
  std::optional<std::string> name;
  std::optional<RawJSON> raw;
  Doc doc;
  if (!readBody(req, {{"name", &name}, {"doc", &raw}})) return errorResult(kBadBody);
  DocRead read = readDocWithin(raw ? raw->bytes : "null", doc);
  raw.reset();  // the model holds what is needed now
  if (read == DocRead::unreadable) return errorResult(kBadBody);
  // Far beyond any kit: refused before a byte of it is written.
  if (read == DocRead::tooLarge) return errorResult(kDocxFailed);
  std::optional<std::string> bytes = makeDocx(doc.Title, doc.Credit, doc.Blocks);
  if (!bytes) return errorResult(kDocxFailed);
  std::optional<std::string> path =
      writeNumbered(outputDir(), outputBase(name.value_or(""), "", ".docx"), ".docx", *bytes);
  if (!path) return errorResult(kDocxFailed);
  openFile(*path);
  return valueResult(jsonText(nlohmann::ordered_json{{"path", *path}}));
}

}  // namespace hunt
