// Fuzz target: the two documents of the maker's site, read the way the program reads them.
// The input is taken both as the version record and as the announcements document. The news
// record made from it must be valid JSON with every markup character escaped, and an
// announcement's link is an https:// address or nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "json/json_scan.h"
#include "server/json.h"
#include "site/news_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view doc(reinterpret_cast<const char*>(data), size);
  hunt::News n;
  std::optional<std::string> version, url, notes;
  if (hunt::decodeBody(doc, {{"version", &version}, {"url", &url}, {"notes", &notes}}))
    hunt::takeVersion(n, version, url, notes, "1.0.0", "https://tovrel.example");
  else
    n.Error = true;
  n.Ads = hunt::readAds(doc, "2026-12-14");
  for (const hunt::NewsAd& a : n.Ads)
    if (!a.Link.empty() && !a.Link.starts_with("https://")) __builtin_trap();
  std::string out = hunt::newsJSON(n);
  if (!hunt::validJSON(out) || out.find_first_of("<>&") != std::string::npos) __builtin_trap();
  // The version test takes any two texts; the id's text form any JSON text.
  std::size_t half = size / 2;
  hunt::newerThan(doc.substr(0, half), doc.substr(half));
  hunt::idText(doc);
  return 0;
}
