// /api/itemfile and /api/export. Files for the person (mode 0644) are written whole to a
// temporary file beside their final name and then given the first free numbered name
// without replacing anything, so a cut-off write never shows under a real name and two
// requests that pick the same free name at the same moment both keep their file.
#include "store/share.h"

#include <optional>
#include <string>

#include "host/app_info.h"
#include "host/desktop.h"
#include "server/pages.h"
#include "store/files.h"

namespace hunt {
namespace {

ApiResult shown(const std::optional<std::string>& path) {
  if (!path) return errorResult(kSaveFailed);
  selectInFolder(*path);
  return valueResult(jsonText(nlohmann::ordered_json{{"path", *path}}));
}

}  // namespace

ApiResult apiItemFile(Request& req) {
  std::optional<std::string> name;
  std::optional<RawJSON> data;
  // Without `data` the file would be empty, which no editor can open: refused as unreadable.
  if (!readBody(req, {{"name", &name}, {"data", &data}}) || !data) return errorResult(kBadBody);
  std::string ext(appInfo.Ext);
  return shown(
      writeNumbered(outputDir(), outputBase(name.value_or(""), "", ext), ext, data->bytes));
}

ApiResult apiExport(Request& req) {
  std::optional<std::string> name;
  std::optional<RawJSON> data;
  if (!readBody(req, {{"name", &name}, {"data", &data}})) return errorResult(kBadBody);
  std::optional<std::string> bytes;
  if (data) bytes = std::move(data->bytes);
  std::string page = fillPage(gamePageTemplate(), bytes, std::nullopt);
  std::string label = " - " + std::string(appInfo.Tagline);
  std::string base = outputBase(name.value_or(""), label, ".html");
  return shown(writeNumbered(outputDir(), base, ".html", page));
}

}  // namespace hunt
