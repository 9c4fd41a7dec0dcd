// The two documents the maker's site serves, read the way the program trusts nothing in
// them: the version record, and the announcements, each turned into a plain record of text
// that the page shows as text. Also the news record the editor receives, written as JSON.
// Nothing here touches the network; see news.h for fetching.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/json.h"

namespace hunt {

// An announcement as the site serves it. Every member is optional.
struct CentralAd {
  std::optional<RawJSON> ID;  // any JSON value
  std::optional<std::string> Title, Body, Text, Link, LinkText, Label, Until;
};

// An announcement as the program hands it to the page.
struct NewsAd {
  std::string ID, Title, Text, Link, Label, Until;
  bool operator==(const NewsAd&) const = default;
};

// The answer of /api/news.
struct News {
  std::string Latest, URL, Notes;
  bool Newer = false;
  std::vector<NewsAd> Ads;
  bool Error = false;  // the version record could not be fetched or read
};

// Whether version a is newer than b, by their first three dotted parts; each part counts by
// the decimal digits it starts with (none: 0), a missing part is 0, later parts don't count.
bool newerThan(std::string_view a, std::string_view b);

// The text form of a served id (JSON text): a string as it is, a number in its shortest
// form (exponent form from one million up), true or false as words, anything else empty;
// white space trimmed from both ends.
std::string idText(std::string_view json);

// A served record turned into the program's form, before any announcement is dropped.
NewsAd ad(const CentralAd& c);

// The announcements of the document (JSON text) to show on the given day (YYYY-MM-DD), in
// the site's order: those without title and text and those past their last day are left
// out, an empty id becomes title|text, and a link that is not https:// is dropped. A
// document of the wrong shape gives none.
std::vector<NewsAd> readAds(std::string_view doc, std::string_view today);

// The version record's members as served, into the news record: latest, url (the record's
// when it is https://, else home), notes, and whether it is newer than ours.
void takeVersion(News& n, const std::optional<std::string>& version,
                 const std::optional<std::string>& url, const std::optional<std::string>& notes,
                 std::string_view ours, std::string_view home);

// The news record as the answer carries it: members in declared order, empty optional
// members left out, markup characters escaped.
std::string newsJSON(const News& n);

}  // namespace hunt
