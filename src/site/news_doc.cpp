// Reading the site's documents. Decoding follows the API's body rules (server/json.h): the
// first JSON value counts, keys match exactly or else without regard to case, a member of
// the wrong kind spoils the whole record, null leaves a member as it was. Text that is not
// valid UTF-8 JSON is refused by the strict scanner before anything is decoded.
#include "site/news_doc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "json/json_members.h"
#include "json/json_scan.h"

namespace hunt {
namespace {

// The value of the decimal digits a version part starts with. Capped far above any real
// version, so a part of a hundred nines cannot overflow.
long versionPart(std::string_view part) {
  long n = 0;
  for (char c : part) {
    if (c < '0' || c > '9') break;
    n = std::min(n * 10 + (c - '0'), 1000000000L);
  }
  return n;
}

std::vector<std::string_view> splitDots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t dot = s.find('.');
    parts.push_back(s.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    s.remove_prefix(dot + 1);
  }
}

// Length of the Unicode white space character (UTF-8) at the start of s, or 0.
std::size_t spaceAt(std::string_view s) {
  static constexpr std::string_view wide[] = {"\u0085", "\u00a0", "\u1680", "\u2000", "\u2001",
                                              "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                                              "\u2007", "\u2008", "\u2009", "\u200a", "\u2028",
                                              "\u2029", "\u202f", "\u205f", "\u3000"};
  if (!s.empty() && (s[0] == ' ' || (s[0] >= '\t' && s[0] <= '\r'))) return 1;
  for (std::string_view w : wide)
    if (s.starts_with(w)) return w.size();
  return 0;
}

std::string trimSpace(std::string_view s) {
  while (std::size_t n = spaceAt(s)) s.remove_prefix(n);
  // From the end: step back over whole characters, testing each.
  for (;;) {
    std::size_t start = s.size();
    while (start > 0 && (static_cast<unsigned char>(s[start - 1]) & 0xC0) == 0x80) --start;
    if (start == 0) break;
    --start;
    if (spaceAt(s.substr(start)) != s.size() - start) break;
    s.remove_suffix(s.size() - start);
  }
  return std::string(s);
}

// Shortest text that reads back to the same double: plain decimals below one million,
// exponent form (1.2e+06) from there up.
std::string numberText(std::string_view json) {
  double d = 0;
  auto [end, ec] = std::from_chars(json.data(), json.data() + json.size(), d);
  if (ec != std::errc() || end != json.data() + json.size()) return {};
  char buf[512];
  auto format = std::fabs(d) >= 1e6 ? std::chars_format::scientific : std::chars_format::fixed;
  auto r = std::to_chars(buf, buf + sizeof buf, d, format);
  if (r.ec != std::errc()) return {};
  return std::string(buf, r.ptr);
}

bool decodeAd(std::string_view json, CentralAd& c) {
  return decodeBody(json, {{"id", &c.ID},
                           {"title", &c.Title},
                           {"body", &c.Body},
                           {"text", &c.Text},
                           {"link", &c.Link},
                           {"linkText", &c.LinkText},
                           {"label", &c.Label},
                           {"until", &c.Until}});
}

// The records of a JSON list (validated text); false when it is not a list of records. A
// null list is an empty one, and a null element an empty record.
bool decodeAdList(std::string_view list, std::vector<CentralAd>& out) {
  if (list == "null") return true;
  if (list.empty() || list.front() != '[') return false;
  for (std::string_view element : elementsOfValidArray(list)) {
    CentralAd c;
    if (!decodeAd(element, c)) return false;
    out.push_back(std::move(c));
  }
  return true;
}

// The served records: an object whose ads list is not empty, else the document itself as
// one record, else none.
std::vector<CentralAd> servedAds(std::string_view doc) {
  std::vector<CentralAd> list;
  std::optional<RawJSON> ads;
  if (decodeBody(doc, {{"ads", &ads}}) && ads && decodeAdList(ads->bytes, list) && !list.empty())
    return list;
  CentralAd one;
  if (!decodeAd(doc, one)) return {};
  return {std::move(one)};
}

}  // namespace

bool newerThan(std::string_view a, std::string_view b) {
  std::vector<std::string_view> pa = splitDots(a), pb = splitDots(b);
  for (std::size_t i = 0; i < 3; ++i) {
    long x = i < pa.size() ? versionPart(pa[i]) : 0;
    long y = i < pb.size() ? versionPart(pb[i]) : 0;
    if (x != y) return x > y;
  }
  return false;
}

std::string idText(std::string_view json) {
  if (json.empty()) return {};
  char first = json.front();
  if (first == '"') {
    nlohmann::json v = nlohmann::json::parse(mendSurrogates(json), nullptr, false);
    return v.is_string() ? trimSpace(v.get<std::string>()) : std::string();
  }
  if (json == "true" || json == "false") return std::string(json);
  if (first == '-' || (first >= '0' && first <= '9')) return numberText(json);
  return {};  // null, a list or an object
}

NewsAd ad(const CentralAd& c) {
  NewsAd a;
  if (c.ID) a.ID = idText(c.ID->bytes);
  a.Title = c.Title.value_or("");
  a.Text = c.Body.value_or("");
  if (a.Text.empty()) a.Text = c.Text.value_or("");
  a.Link = c.Link.value_or("");
  a.Label = c.LinkText.value_or("");
  if (a.Label.empty()) a.Label = c.Label.value_or("");
  a.Until = c.Until.value_or("");
  return a;
}

std::vector<NewsAd> readAds(std::string_view doc, std::string_view today) {
  std::vector<NewsAd> out;
  for (const CentralAd& c : servedAds(doc)) {
    NewsAd a = ad(c);
    if (a.Title.empty() && a.Text.empty()) continue;
    // Compared as text: an announcement is still shown on its last day.
    if (!a.Until.empty() && a.Until < today) continue;
    if (a.ID.empty()) a.ID = a.Title + "|" + a.Text;
    if (!a.Link.starts_with("https://")) a.Link.clear();
    out.push_back(std::move(a));
  }
  return out;
}

void takeVersion(News& n, const std::optional<std::string>& version,
                 const std::optional<std::string>& url, const std::optional<std::string>& notes,
                 std::string_view ours, std::string_view home) {
  n.Latest = version.value_or("");
  n.URL = url && url->starts_with("https://") ? *url : std::string(home);
  n.Notes = notes.value_or("");
  n.Newer = newerThan(n.Latest, ours);
}

std::string newsJSON(const News& n) {
  nlohmann::ordered_json ads = nlohmann::ordered_json::array();
  for (const NewsAd& a : n.Ads) {
    nlohmann::ordered_json rec{{"id", a.ID}};
    if (!a.Title.empty()) rec["title"] = a.Title;
    rec["text"] = a.Text;
    if (!a.Link.empty()) rec["link"] = a.Link;
    if (!a.Label.empty()) rec["label"] = a.Label;
    if (!a.Until.empty()) rec["until"] = a.Until;
    ads.push_back(std::move(rec));
  }
  nlohmann::ordered_json rec{{"latest", n.Latest}, {"url", n.URL}};
  if (!n.Notes.empty()) rec["notes"] = n.Notes;
  rec["newer"] = n.Newer;
  rec["ads"] = std::move(ads);
  if (n.Error) rec["error"] = true;
  return jsonText(rec);
}

}  // namespace hunt
