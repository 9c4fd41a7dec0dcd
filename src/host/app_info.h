// The program's constant descriptor. Nothing at run time changes it; the id, version and
// the forms built from them are a contract between copies of the program (the single-
// instance check reads them from a running copy's editor page).
#pragma once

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

// The maker's site, opened by the signature link and /gosite.
inline constexpr std::string_view siteAddress = "https://tovrel.example/";

}  // namespace hunt
