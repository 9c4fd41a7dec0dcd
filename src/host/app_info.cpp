// The site address setting: the build's value, or the HUNT_SITE seam (host/seams.h).
#include "host/app_info.h"

#include <string_view>

#include "host/seams.h"

#ifndef HUNT_SITE_DEFAULT
#define HUNT_SITE_DEFAULT "https://tovrel.example"
#endif

namespace hunt {
namespace {

// Scheme and host (with an optional port) only. The address goes into page markup and a
// script's string literal as it is, so anything else (quotes, brackets of markup, spaces,
// a path) is refused rather than escaped in every place.
bool validSite(std::string_view site) {
  constexpr std::string_view scheme = "https://";
  if (!site.starts_with(scheme) || site.size() == scheme.size()) return false;
  for (char c : site.substr(scheme.size())) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

std::string trimSlashes(std::string site) {
  // Addresses are built by appending "/..." to it, so a closing slash would double.
  while (site.ends_with('/')) site.pop_back();
  return site;
}

}  // namespace

std::string siteAddress() {
  if (const std::string& env = seams().site; !env.empty()) {
    std::string site = trimSlashes(env);
    if (validSite(site)) return site;
  }
  return trimSlashes(HUNT_SITE_DEFAULT);
}

std::string siteHome() {
  return siteAddress() + "/";
}

std::string siteHost() {
  return siteAddress().substr(std::string_view("https://").size());
}

}  // namespace hunt
