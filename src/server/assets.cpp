// Lookup in the generated table of embedded files.
#include "server/assets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hunt {

std::string_view asset(std::string_view name) {
  const auto& table = assetTable();
  // The binary search relies on the table's order by name. A missing name lands on the next
  // greater entry or the end, hence both checks below.
  auto it = std::lower_bound(table.begin(), table.end(), name,
                             [](const Asset& a, std::string_view n) { return a.name < n; });
  if (it == table.end() || it->name != name) {
    // A view need not end in a null byte, which %s requires.
    std::fprintf(stderr, "missing embedded file: %s\n", std::string(name).c_str());
    std::abort();
  }
  return it->bytes;
}

}  // namespace hunt
