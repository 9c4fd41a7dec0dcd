// JSON for the API: decoding request bodies into declared records, and writing answers.
//
// Bodies are decoded the way the pages rely on, by the member rules of json/json_members.h:
// only the first JSON value counts, a key names a field exactly or else without regard to
// ASCII letter case, and every match is applied in document order, so the last one wins.
// Unknown members are ignored; an absent member leaves its field absent; a value of the
// wrong kind fails the whole body. Raw members keep their bytes exactly as posted.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json_text.h"

namespace hunt {

// A JSON value kept byte for byte as it was posted.
struct RawJSON {
  std::string bytes;
};

using FieldTarget =
    std::variant<std::optional<std::string>*, std::optional<std::int64_t>*, std::optional<bool>*,
                 std::optional<std::vector<std::string>>*, std::optional<RawJSON>*>;

struct BodyField {
  std::string_view key;
  FieldTarget target;
};

// Decodes the first value of body into the fields. A top-level null leaves every field
// absent; any other value that is not an object fails. Returns false on every failure.
bool decodeBody(std::string_view body, std::initializer_list<BodyField> fields);

}  // namespace hunt
