// Template filling and the program's page templates.
#include "server/pages.h"

#include <initializer_list>
#include <utility>

#include "host/app_info.h"
#include "host/process.h"
#include "server/assets.h"
#include "server/compact.h"
#include "server/json.h"

namespace hunt {
namespace {

using Replacements = std::vector<std::pair<std::string_view, std::string_view>>;

// One left-to-right scan: at each position the first matching placeholder is replaced and
// the scan continues after it, so inserted text is never looked at again.
std::string replaceOnce(std::string_view text, const Replacements& reps) {
  std::string out;
  out.reserve(text.size() + 1024);
  std::size_t pos = 0;
  for (;;) {
    std::size_t at = text.find("__", pos);
    if (at == std::string_view::npos) break;
    out.append(text, pos, at - pos);
    const std::pair<std::string_view, std::string_view>* hit = nullptr;
    for (const auto& r : reps) {
      if (text.substr(at, r.first.size()) == r.first) {
        hit = &r;
        break;
      }
    }
    if (hit) {
      out += hit->second;
      pos = at + hit->first.size();
    } else {
      out += '_';
      pos = at + 1;
    }
  }
  out.append(text, pos);
  return out;
}

std::string partsJSON(const std::optional<std::vector<std::string>>& parts) {
  if (!parts) return "null";
  return jsonText(nlohmann::json(*parts));
}

// The page scripts of a group (shell, core, kit, game, editor), in the order web/scripts.json
// lists them: each relies on those before it.
std::vector<std::string> scripts(const char* group) {
  static const nlohmann::json list = nlohmann::json::parse(asset("scripts.json"));
  return list.at(group).get<std::vector<std::string>>();
}

// The scripts of the groups, in order, joined by line feeds as they stand.
std::string joinScripts(std::initializer_list<const char*> groups) {
  std::string out;
  for (const char* group : groups) {
    for (const std::string& name : scripts(group)) {
      if (!out.empty()) out += '\n';
      out += asset(name);
    }
  }
  return out;
}

// The named embedded files one after another, each compacted and ending in a line feed.
template <typename Names>
std::string joinCompact(const Names& names) {
  std::string out;
  for (std::string_view n : names) {
    out += compactSource(asset(n));
    out += '\n';
  }
  return out;
}

// The game page, written once into the template: the page's own style sheets and scripts
// (kept in files by concern) and the shared ones it uses (of the frame's sheet only
// base.css, not the form parts in parts.css), compacted, since the phone file
// made from it is sent to phones by message and opened on modest hardware. Its scripts are
// Common and Core with the team marks and finish codes only: the print and Word kits that
// join Core elsewhere are never used in a game. Scripts come in this order because each uses the
// ones before it.
std::string gameTemplate() {
  std::string baseCSS = compactSource(asset("shell/base.css")) + '\n';
  std::string css = compactSource(asset("game/game.css")) + '\n';
  std::string core = joinCompact(scripts("core"));
  std::string js = joinCompact(scripts("game"));
  return replaceOnce(
      asset("game/game.html"),
      {{"__BASECSS__", baseCSS}, {"__GAMECSS__", css}, {"__CORE__", core}, {"__GAMEJS__", js}});
}

Templates loaded;

// The editor keeps its own style and script in files by concern; they join its template
// here, the scripts in their listed order.
std::string editorTemplate() {
  // The window mechanics that Base builds on come before it.
  return replaceOnce(asset("editor/editor.html"), {{"__EDITORCSS__", asset("editor/editor.css")},
                                                   {"__SHELLJS__", joinScripts({"shell"})},
                                                   {"__EDITORJS__", joinScripts({"editor"})}});
}

// The print kit keeps the program alive as every window does.
std::string kitTemplate() {
  return replaceOnce(asset("kit/kit.html"), {{"__ALIVEJS__", asset("shell/alive.js")}});
}

}  // namespace

std::string base64(std::string_view bytes) {
  static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += {abc[v >> 18], abc[v >> 12 & 63], abc[v >> 6 & 63], abc[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {abc[v >> 18], abc[v >> 12 & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    unsigned v =
        static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += {abc[v >> 18], abc[v >> 12 & 63], abc[v >> 6 & 63], '='};
  }
  return out;
}

std::string scriptSafe(std::string_view json) {
  return escapeJSONChars(json, "<");
}

std::string assemblePage(const PagePieces& p, std::string_view tmpl,
                         const std::optional<std::string>& data,
                         const std::optional<std::vector<std::string>>& parts) {
  std::string partsText = scriptSafe(partsJSON(parts));
  std::string page = replaceOnce(tmpl, {{"__BASEHTML__", p.baseHTML},
                                        {"__BASECSS__", p.baseCSS},
                                        {"__BASEJS__", p.baseJS},
                                        {"__CORE__", p.coreJS}});
  page = replaceOnce(page, {{"__SIG__", p.sigHTML}});
  std::string emblem = "data:image/png;base64," + base64(p.emblemPNG);
  std::string logo = "data:image/png;base64," + base64(p.logoPNG);
  std::string dataText = scriptSafe(data ? *data : "null");
  return replaceOnce(page, {{"__TOKEN__", p.token},
                            {"__EMBLEM__", emblem},
                            {"__LOGO__", logo},
                            {"__TITLE__", p.title},
                            {"__VERSION__", p.version},
                            {"__APPID__", p.appID},
                            {"__DATA__", dataText},
                            {"__PARTS__", partsText},
                            {"__SITE__", p.site}});
}

std::string fillPage(std::string_view tmpl, const std::optional<std::string>& data,
                     const std::optional<std::vector<std::string>>& parts) {
  return assemblePage(loaded.pieces, tmpl, data, parts);
}

void prepareTemplates() {
  Templates t;
  t.editorPage = editorTemplate();
  t.kitPage = kitTemplate();
  PagePieces& p = t.pieces;
  p.baseHTML = asset("shell/dialogs.html");
  // The frame's shared sheet and the parts only windows with forms use; the game page takes
  // the first alone (gameTemplate).
  p.baseCSS = std::string(asset("shell/base.css")) + "\n" + std::string(asset("shell/parts.css"));
  p.baseJS = asset("shell/base.js");
  // Common, Core and the scripts that add the print kit and its Word form to Core, joined
  // by line feeds in their listed order.
  p.coreJS = joinScripts({"core", "kit"});
  // The kit's credit line names the site's host. The mark is not a page placeholder: the
  // scripts must not be touched by the passes that fill pages.
  std::size_t mark = p.coreJS.find("@SITE_HOST@");
  if (mark != std::string::npos) p.coreJS.replace(mark, 11, siteHost());
  p.sigHTML = asset("shell/signature.html");
  p.logoPNG = asset("logo.png");
  p.emblemPNG = asset("emblem.png");
  p.token = apiToken();
  p.title = appInfo.Title;
  p.version = appInfo.Version;
  p.appID = appInfo.ID;
  p.site = siteHome();
  loaded = std::move(t);
}

const std::string& gamePageTemplate() {
  static const std::string page = gameTemplate();
  return page;
}

const Templates& templates() {
  return loaded;
}

}  // namespace hunt
