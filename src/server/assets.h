// Page texts and pictures compiled into the executable. The table is generated at build
// time from the files under web/ (see tools/embed_assets.cmake); names are paths relative
// to web/, such as "shell/base.css" or "logo.png".
#pragma once

#include <string_view>
#include <vector>

namespace hunt {

struct Asset {
  std::string_view name;
  std::string_view bytes;
};

// Every embedded file, sorted by name.
const std::vector<Asset>& assetTable();

// The bytes of the named file. A missing name is a build fault, so it aborts at start-up
// rather than serving a page with a hole in it.
std::string_view asset(std::string_view name);

}  // namespace hunt
