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

// How often a name that was free when checked but taken when created is chosen anew.
constexpr int kCreateTries = 100;

// Writes the bytes to a new file named base (numbered when taken) + ext in the output
// folder; its path, or nothing when it could not be written.
std::optional<std::string> writeNew(const std::string& base, const std::string& ext,
                                    std::string_view bytes) {
  std::string folder = outputDir();
  for (int i = 0; i < kCreateTries; ++i) {
    std::optional<std::string> path = freePath(folder, base, ext);
    if (!path) return std::nullopt;
    CreateStatus s = createFile(*path, bytes);
    if (s == CreateStatus::ok) return path;
    if (s == CreateStatus::failed) return std::nullopt;
  }
  return std::nullopt;
}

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
  return shown(writeNew(baseName(name), std::string(appInfo.Ext), data->bytes));
}

ApiResult apiExport(Request& req) {
  std::optional<std::string> name;
  std::optional<RawJSON> data;
  if (!readBody(req, {{"name", &name}, {"data", &data}})) return errorResult(kBadBody);
  std::optional<std::string> bytes;
  if (data) bytes = std::move(data->bytes);
  std::string page = fillPage(templates().gamePage, bytes, std::nullopt);
  std::string base = baseName(name) + " - " + std::string(appInfo.Tagline);
  return shown(writeNew(base, ".html", page));
}

}  // namespace hunt
