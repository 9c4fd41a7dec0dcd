// Template filling and the program's page templates.
#include "server/pages.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "host/app_info.h"
#include "host/process.h"
#include "server/assets.h"
#include "server/compact.h"
#include "server/json.h"

namespace hunt {
namespace {

using Replacements = std::vector<std::pair<std::string_view, std::string_view>>;

// Calls found(at, entry) for each placeholder of the table in the text, left to right: at
// each position the first entry that matches, and the scan goes on after it, so no two
// found overlap.
template <class Table, class Found>
void eachPlaceholder(std::string_view text, const Table& table, Found found) {
  for (std::size_t at = text.find("__"); at != std::string_view::npos;) {
    const typename Table::value_type* hit = nullptr;
    for (const auto& r : table) {
      if (text.substr(at, r.first.size()) == r.first) {
        hit = &r;
        break;
      }
    }
    if (!hit) {
      at = text.find("__", at + 1);
      continue;
    }
    found(at, *hit);
    at = text.find("__", at + hit->first.size());
  }
}

// One left-to-right scan, so inserted text is never looked at again. The hits are found
// first, so the answer is made in one block of its final size: pages run to hundreds of
// kilobytes, and every block grown on the way is memory touched for nothing.
std::string replaceOnce(std::string_view text, const Replacements& reps) {
  std::vector<std::pair<std::size_t, const Replacements::value_type*>> hits;
  std::size_t size = text.size();
  eachPlaceholder(text, reps, [&](std::size_t at, const Replacements::value_type& hit) {
    hits.emplace_back(at, &hit);
    size = size - hit.first.size() + hit.second.size();
  });
  std::string out;
  out.reserve(size);
  std::size_t pos = 0;
  for (const auto& [at, hit] : hits) {
    out.append(text, pos, at - pos);
    out += hit->second;
    pos = at + hit->first.size();
  }
  out.append(text, pos);
  return out;
}

std::string partsJSON(const std::optional<std::vector<std::string>>& parts) {
  if (!parts) return "null";
  return jsonText(nlohmann::json(*parts));
}

// The page scripts in their groups, in order (web/scripts.json).
const nlohmann::json& scriptGroups() {
  static const nlohmann::json list = nlohmann::json::parse(asset("scripts.json"));
  return list;
}

// The placeholder of a script group: "core" stands at __COREJS__.
std::string groupPlaceholder(const std::string& group) {
  std::string placeholder = "__";
  for (char c : group) placeholder += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return placeholder + "JS__";
}

// A template with its script groups and the `other` placeholders filled in one scan. The
// page scripts come by group, as web/scripts.json lists them, the only place that names a
// page's scripts: a template takes a group at one placeholder, __<GROUP>JS__ with the
// group's name in capitals, and its placeholders decide which groups the page has and in
// what order. A group's files are joined in their listed order (each relies on those
// before it), by line feeds as they stand, or compacted, each ending in a line feed.
// The kit's credit line names the site's host at __SITEHOST__, written in here with the
// scripts, so the kit page's template already holds it.
std::string withScripts(std::string_view tmpl, bool compact, Replacements other,
                        const std::string& host) {
  const nlohmann::json& list = scriptGroups();
  std::vector<std::pair<std::string, std::string>> groups;
  for (const auto& [group, names] : list.items()) {
    std::string placeholder = groupPlaceholder(group);
    // The list's own description, and groups this page does not take.
    if (!names.is_array() || tmpl.find(placeholder) == std::string_view::npos) continue;
    std::string text;
    std::size_t size = 0;
    for (const auto& name : names) size += asset(name.get<std::string>()).size() + 1;
    text.reserve(size);
    for (const auto& name : names) {
      std::string_view source = asset(name.get<std::string>());
      if (compact) {
        text += compactSource(source);
        text += '\n';
      } else {
        if (!text.empty()) text += '\n';
        text += source;
      }
    }
    std::size_t mark = text.find("__SITEHOST__");
    if (mark != std::string::npos) text.replace(mark, 12, host);
    groups.emplace_back(std::move(placeholder), std::move(text));
  }
  for (const auto& [placeholder, text] : groups) other.emplace_back(placeholder, text);
  return replaceOnce(tmpl, other);
}

// The game page, written once into the template: the page's own style sheets and scripts
// (kept in files by concern) and the shared ones it uses (of the frame's sheet only
// base.css, not the form parts in parts.css), compacted, since the phone file
// made from it is sent to phones by message and opened on modest hardware. Its scripts are
// the core group and its own: the print and Word kits are never used in a game.
std::string gameTemplate() {
  std::string baseCSS = compactSource(asset("shell/base.css")) + '\n';
  std::string css = compactSource(asset("game/game.css")) + '\n';
  return withScripts(asset("game/game.html"), true,
                     {{"__BASECSS__", baseCSS}, {"__GAMECSS__", css}}, siteHost());
}

Templates loaded;

// What a placeholder stands for in a planned page: a value put in as it stands, embedded
// files put in one after another (a line break between) and planned in turn, since they
// hold placeholders of their own, or the place of each request's own text.
struct Entry {
  std::string_view value;
  std::vector<std::string_view> files;
  bool slot = false;
};
using Table = std::vector<std::pair<std::string, Entry>>;

Entry value(std::string_view v) {
  Entry e;
  e.value = v;
  return e;
}

Entry files(std::vector<std::string_view> f) {
  Entry e;
  e.files = std::move(f);
  return e;
}

Entry slotEntry() {
  Entry e;
  e.slot = true;
  return e;
}

// Plans `text` into `plan`, one left-to-right scan as replaceOnce makes, except that
// embedded files are planned where they stand (to a small depth: they never name each
// other, but a slip must not recurse for ever).
void planText(std::string_view text, const Table& table, PagePlan& plan, int depth) {
  std::size_t pos = 0;
  eachPlaceholder(text, table, [&](std::size_t at, const Table::value_type& hit) {
    if (at > pos) plan.parts.push_back(text.substr(pos, at - pos));
    const Entry& e = hit.second;
    if (e.slot) {
      plan.slot = plan.parts.size();
    } else if (!e.files.empty() && depth < 4) {
      for (std::size_t i = 0; i < e.files.size(); ++i) {
        if (i) plan.parts.emplace_back("\n");
        planText(e.files[i], table, plan, depth + 1);
      }
    } else if (!e.value.empty()) {
      plan.parts.push_back(e.value);
    }
    pos = at + hit.first.size();
  });
  if (pos < text.size()) plan.parts.push_back(text.substr(pos));
}

// The scripts.json groups a template names, each as its placeholder and its files.
void addScriptGroups(std::string_view tmpl, Table& table) {
  for (const auto& [group, names] : scriptGroups().items()) {
    std::string placeholder = groupPlaceholder(group);
    if (!names.is_array() || tmpl.find(placeholder) == std::string_view::npos) continue;
    Entry e;
    for (const auto& name : names) e.files.push_back(asset(name.get<std::string>()));
    table.emplace_back(std::move(placeholder), std::move(e));
  }
}

// The kit page, made on first use (a print), with the site's host of the last preparation.
std::mutex kitMu;
std::optional<std::string> kitMade;
std::string kitHost;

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
  std::string emblem = "data:image/png;base64," + base64(p.emblemPNG);
  std::string logo = "data:image/png;base64," + base64(p.logoPNG);
  std::string dataText = scriptSafe(data ? *data : "null");
  Replacements values = {{"__TOKEN__", p.token}, {"__EMBLEM__", emblem},     {"__LOGO__", logo},
                         {"__TITLE__", p.title}, {"__VERSION__", p.version}, {"__APPID__", p.appID},
                         {"__DATA__", dataText}, {"__PARTS__", partsText},   {"__SITE__", p.site}};
  // The shared pieces are small: they are filled first (the signature inside the dialogs),
  // so the large template is read and written once, with every placeholder in one pass.
  // The values go in as they stand: a hunt's text is never read for placeholders.
  std::string sig = replaceOnce(p.sigHTML, values);
  values.emplace_back("__SIG__", sig);
  std::string html = replaceOnce(p.baseHTML, values);
  std::string css = replaceOnce(p.baseCSS, values);
  values.emplace_back("__BASEHTML__", html);
  values.emplace_back("__BASECSS__", css);
  return replaceOnce(tmpl, values);
}

std::string fillPage(std::string_view tmpl, const std::optional<std::string>& data,
                     const std::optional<std::vector<std::string>>& parts) {
  return assemblePage(loaded.pieces, tmpl, data, parts);
}

void prepareTemplates() {
  Templates t;
  {
    std::lock_guard<std::mutex> lock(kitMu);
    kitMade.reset();
    kitHost = siteHost();
  }
  PagePieces& p = t.pieces;
  p.baseHTML = asset("shell/dialogs.html");
  // The frame's shared sheet and the parts only windows with forms use; the game page takes
  // the first alone (gameTemplate).
  p.baseCSS = std::string(asset("shell/base.css")) + "\n" + std::string(asset("shell/parts.css"));
  p.sigHTML = asset("shell/signature.html");
  p.logoPNG = asset("logo.png");
  p.emblemPNG = asset("emblem.png");
  p.token = apiToken();
  p.title = appInfo.Title;
  p.version = appInfo.Version;
  p.appID = appInfo.ID;
  p.site = siteHome();
  p.siteHost = siteHost();
  loaded = std::move(t);
}

const std::string& gamePageTemplate() {
  static const std::string page = gameTemplate();
  return page;
}

const std::string& kitPageTemplate() {
  std::lock_guard<std::mutex> lock(kitMu);
  if (!kitMade) kitMade = withScripts(asset("kit/kit.html"), false, {}, kitHost);
  return *kitMade;
}

std::shared_ptr<const PagePlan> editorPlan() {
  const PagePieces& p = loaded.pieces;
  auto plan = std::make_shared<PagePlan>();
  auto keep = [&](std::string text) -> std::string_view {
    return plan->kept.emplace_back(std::move(text));
  };
  // Every value is the plan's own: a later preparation must not change a page being sent.
  Table table = {
      {"__TOKEN__", value(keep(p.token))},
      {"__EMBLEM__", value(keep("data:image/png;base64," + base64(p.emblemPNG)))},
      {"__LOGO__", value(keep("data:image/png;base64," + base64(p.logoPNG)))},
      {"__TITLE__", value(keep(p.title))},
      {"__VERSION__", value(keep(p.version))},
      {"__APPID__", value(keep(p.appID))},
      {"__DATA__", value("null")},
      {"__PARTS__", value("null")},
      {"__SITE__", value(keep(p.site))},
      {"__SITEHOST__", value(keep(p.siteHost))},
      {"__SIG__", files({asset("shell/signature.html")})},
      {"__BASEHTML__", files({asset("shell/dialogs.html")})},
      {"__BASECSS__", files({asset("shell/base.css"), asset("shell/parts.css")})},
      {"__EDITORCSS__", files({asset("editor/editor.css")})},
      {"__STATE__", slotEntry()},
  };
  std::string_view tmpl = asset("editor/editor.html");
  addScriptGroups(tmpl, table);
  planText(tmpl, table, *plan, 0);
  return plan;
}

const Templates& templates() {
  return loaded;
}

}  // namespace hunt
