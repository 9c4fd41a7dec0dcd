// Fetching from the maker's site, the news cache and the two routes.
#include "site/news.h"

#include "host/app_info.h"
#include "host/clock.h"
#include "host/https_client.h"
#include "host/seams.h"
#include "host/time_limits.h"
#include "json/json_members.h"
#include "store/prefs.h"

namespace hunt {
namespace {

// The site's document as text, or the failure's text.
std::optional<std::string> fetchDoc(const std::string& address, std::string& body) {
  HttpsRequest req;
  req.url = address;
  req.headers = {{"Cache-Control", "no-cache"}};
  // For tests: certificates of a local stand-in for the site, trusted besides the system's.
  req.extraCA = seams().siteCA;
  // The request's own default limit goes in and comes back scaled, so this must run before
  // httpsGet reads it.
  req.timeout = scaledLimit(req.timeout);
  HttpsAnswer a = httpsGet(req);
  if (a.error) return a.error;
  // Any other status counts as a failure even when a body came with it, and the caller's body is
  // then left untouched.
  if (a.status != 200) return "status " + std::to_string(a.status);
  body = std::move(a.body);
  return std::nullopt;
}

// The name "ads.json" gives the site's address, then /apps/, the program's slug and /ads.json.
std::string docAddress(std::string_view name) {
  return siteAddress() + "/apps/" + std::string(appInfo.Slug) + "/" + std::string(name);
}

NewsCache newsCache;

}  // namespace

std::optional<std::string> getJSON(const std::string& address,
                                   std::initializer_list<BodyField> fields) {
  std::string body;
  if (auto err = fetchDoc(address, body)) return err;
  if (!decodeBody(body, fields)) return "not a readable record";
  return std::nullopt;
}

std::optional<std::string> getJSON(const std::string& address, RawJSON& raw) {
  std::string body;
  if (auto err = fetchDoc(address, body)) return err;
  auto value = firstJSONValue(body);
  if (!value) return "not JSON";
  // Copied because the text it was found in ends with this function.
  raw.bytes = std::string(*value);
  return std::nullopt;
}

// The age counts from the caller's now, taken before the wait for the lock and before the fetch. A
// caller with now at 3 s that finds made at 5 s gets an age of -2 s, which is still fresh; at
// exactly 30 minutes the answer is fetched again. If fetch throws, the former answer and its time
// stay.
News NewsCache::get(Clock::time_point now, const std::function<News()>& fetch) {
  std::lock_guard<std::mutex> lock(newsMu);
  if (cached && now - made < kLife) return *cached;
  cached = fetch();
  made = now;
  return *cached;
}

News askSite() {
  News n;
  std::optional<std::string> version, url, notes;
  // getJSON returns text on failure, so the true branch is the failed one: Latest and URL stay
  // empty, and the announcements are still asked for.
  if (getJSON(docAddress("version.json"),
              {{"version", &version}, {"url", &url}, {"notes", &notes}}))
    n.Error = true;
  else
    takeVersion(n, version, url, notes, appInfo.Version, siteHome());
  RawJSON ads;
  // A failure here leaves the list empty without setting Error, which speaks for the version
  // record alone.
  if (!getJSON(docAddress("ads.json"), ads)) n.Ads = readAds(ads.bytes, localDate());
  return n;
}

News fetchNews() {
  return newsCache.get(NewsCache::Clock::now(), askSite);
}

ApiResult apiNews(Request&) {
  News n = fetchNews();
  Prefs prefs = currentPrefs();
  // This trims the caller's copy, not the cache, so a closed announcement disappears at the next
  // request without a new fetch.
  std::erase_if(n.Ads, [&](const NewsAd& a) {
    auto it = prefs.seen.find(a.ID);
    return it != prefs.seen.end() && it->second;
  });
  return valueResult(newsJSON(n));
}

// A readable body with a missing, empty or too long id changes nothing and is still answered with
// ok.
ApiResult apiAdSeen(Request& req) {
  std::optional<std::string> id;
  if (!readBody(req, {{"id", &id}})) return errorResult(kBadBody);
  auto err = updatePrefs([&](Prefs& prefs) {
    // Longer ids are not kept, so prefs.json stays small whatever ids the site sends.
    if (id && !id->empty() && id->size() < 80) prefs.seen[*id] = true;
  });
  if (err) return errorResult(*err);
  return okResult();
}

}  // namespace hunt
