// /api/itemfile and /api/export. Files for the person are written directly (no temporary
// file) with mode 0644; the name is numbered by freePath and then created exclusively, so
// two requests that pick the same free name at the same moment both keep their file.
#include "store/share.h"

#include <optional>
#include <string>

#include "host/app_info.h"
#include "host/desktop.h"
#include "server/pages.h"
#include "store/files.h"

namespace hunt {
namespace {

constexpr const char* kSaveFailed = "השמירה לא הצליחה";

ApiResult shown(const std::optional<std::string>& path) {
  if (!path) return errorResult(kSaveFailed);
  selectInFolder(*path);
  return valueResult(jsonText(nlohmann::ordered_json{{"path", *path}}));
}

std::string baseName(const std::optional<std::string>& name) {
  return safeName(name.value_or(""), appInfo.Title);
}

}  // namespace

ApiResult apiItemFile(Request& req) {
  std::optional<std::string> name;
  std::optional<RawJSON> data;
  // Without `data` the file would be empty, which no editor can open: refused as unreadable.
  if (!readBody(req, {{"name", &name}, {"data", &data}}) || !data) return errorResult(kBadBody);
  return shown(writeNumbered(outputDir(), baseName(name), std::string(appInfo.Ext), data->bytes));
}

ApiResult apiExport(Request& req) {
  std::optional<std::string> name;
  std::optional<RawJSON> data;
  if (!readBody(req, {{"name", &name}, {"data", &data}})) return errorResult(kBadBody);
  std::optional<std::string> bytes;
  if (data) bytes = std::move(data->bytes);
  std::string page = fillPage(templates().gamePage, bytes, std::nullopt);
  std::string base = baseName(name) + " - " + std::string(appInfo.Tagline);
  return shown(writeNumbered(outputDir(), base, ".html", page));
}

}  // namespace hunt
