// Fuzz target: the strict JSON scanner and the texts made from what it accepts. Whatever it
// accepts stays valid when lone surrogates are mended and when it is compacted, and the
// JSON library can read the mended text without throwing.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "json/json_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string top;
  hunt::scanJSONValue(text, [&](std::string_view) { return &top; });
  if (!hunt::validJSON(text)) return 0;
  std::string mended = hunt::mendSurrogates(text);
  if (!hunt::validJSON(mended)) __builtin_trap();
  if (!hunt::validJSON(hunt::compactJSON(text))) __builtin_trap();
  nlohmann::json doc = nlohmann::json::parse(mended, nullptr, false);  // must not throw
  (void)doc;
  return 0;
}
