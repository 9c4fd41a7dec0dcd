// The site channel: the version check and the announcements, fetched from the maker's site
// on the editor's request, cached for 30 minutes (good and failed answers alike), and the
// two routes that hand them to the page and remember closed announcements.
//
// Locks: the cache's newsMu is held for a whole fetch, so a second caller waits and then gets
// the cached answer; the preferences' locks are taken only after newsMu is released. Nothing the
// site sends is run or passed on as markup: the page receives plain texts in JSON.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "server/api.h"
#include "server/http.h"
#include "server/json.h"
#include "site/news_doc.h"

namespace hunt {

// GETs one JSON document from the site (8 s in all, status 200 only, at most 1 MiB, HTTPS
// only) and decodes its first value into the fields; the failure's text, or nullopt.
std::optional<std::string> getJSON(const std::string& address,
                                   std::initializer_list<BodyField> fields);
// The same, keeping the first value's text as it came.
std::optional<std::string> getJSON(const std::string& address, RawJSON& raw);

// One news answer and when it was made.
class NewsCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kLife = std::chrono::minutes(30);

  // The cached answer when it was made less than kLife before now, else fetch's answer,
  // which is kept. newsMu is held throughout, the fetch included.
  News get(Clock::time_point now, const std::function<News()>& fetch);

 private:
  std::mutex newsMu;
  std::optional<News> cached;
  Clock::time_point made;
};

// Asks the site for both documents and builds the news record; never fails.
News askSite();

// The news record, from the process's cache or fresh from the site.
News fetchNews();

// /api/news: the news record without the announcements the person has closed.
ApiResult apiNews(Request& req);
// /api/adseen: remembers one closed announcement (an id of 1 to 79 bytes) in prefs.json.
ApiResult apiAdSeen(Request& req);

}  // namespace hunt
