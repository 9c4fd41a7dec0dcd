// Fuzz target: decoding a request body into a record with a field of every kind, as the
// API routes do. Any input must decode or fail; nothing may throw or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json_members.h"
#include "server/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> name;
  std::optional<std::int64_t> count;
  std::optional<bool> flag;
  std::optional<std::vector<std::string>> parts;
  std::optional<hunt::RawJSON> raw;
  bool ok = hunt::decodeBody(
      body,
      {{"name", &name}, {"count", &count}, {"flag", &flag}, {"parts", &parts}, {"data", &raw}});
  // A raw member is kept only from a body that decoded, and is itself one JSON value.
  if (ok && raw && !hunt::firstJSONValue(raw->bytes)) __builtin_trap();
  return 0;
}
