// The program's constant descriptor. Nothing at run time changes it; the id, version and
// the forms built from them are a contract between copies of the program (the single-
// instance check reads them from a running copy's editor page).
#pragma once

#include <string>
#include <string_view>

namespace hunt {

struct AppInfo {
  std::string_view ID = "TovrelHunt";
  std::string_view Slug = "treasure-hunt";
  std::string_view Title = "dod ev ivadid";
  std::string_view Version = "1.0.0";
  int Port = 47843;
  std::string_view Folder = "dod ev ivadid";
  std::string_view Ext = ".hunt";
  std::string_view Tagline = "משחק לטלפון";
};

inline constexpr AppInfo appInfo{};

// The maker's site, scheme and host without a closing slash ("https://tovrel.example").
// Fixed at build time (the CMake setting HUNT_SITE); the environment variable HUNT_SITE,
// when set, replaces it at run time so tests can point the program at a local server.
std::string siteAddress();

// The site's home page: siteAddress() and "/". Opened by /gosite, the signature link and
// the about dialog, and the download page when the version record names none.
std::string siteHome();

// The site's host as people read it (the address without its scheme), for printed credits.
std::string siteHost();

}  // namespace hunt
