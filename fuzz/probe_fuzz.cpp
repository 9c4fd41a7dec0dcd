// Fuzz target: the scan of the page that whatever holds the program's port answers with.
// What it finds may only be what the three attributes allow: a copy is ours only when the
// page names the program's id, and its version and token hold only their own characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view page(reinterpret_cast<const char*>(data), size);
  hunt::Occupant o = hunt::occupantOf(page);
  if (!o.ours && (!o.version.empty() || !o.token.empty())) __builtin_trap();
  if (o.ours && page.find("data-app=\"TovrelHunt\"") == std::string_view::npos) __builtin_trap();
  if (o.version.find_first_not_of("0123456789.") != std::string::npos) __builtin_trap();
  if (o.token.find_first_not_of("0123456789abcdef") != std::string::npos) __builtin_trap();
  if (!o.version.empty() && page.find("data-version=\"" + o.version + "\"") == std::string::npos)
    __builtin_trap();
  if (!o.token.empty() && page.find("var TOKEN = \"" + o.token + "\"") == std::string::npos)
    __builtin_trap();
  return 0;
}
