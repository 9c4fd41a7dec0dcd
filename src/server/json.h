// JSON for the API: decoding request bodies into declared records, and writing answers.
//
// Bodies are decoded the way the pages rely on: only the first JSON value counts (anything
// after it is ignored); a member is matched to a field by its key exactly, or else without
// regard to ASCII letter case, and every match is applied in document order, so the last
// one wins; unknown members are ignored; an absent member leaves its field absent; a value
// of the wrong kind fails the whole body. Raw members keep their bytes exactly as posted.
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

// The bytes of the first JSON value in text (leading white space skipped), or nullopt when
// the text does not start with a complete, valid JSON value.
std::optional<std::string_view> firstJSONValue(std::string_view text);

// The members of the object that is the first JSON value of text, in document order: each
// key decoded (a lone surrogate escape as U+FFFD), each value as its bytes, a view into
// text. Empty when text does not start with a valid object.
std::vector<std::pair<std::string, std::string_view>> objectMembers(std::string_view text);

// Decodes the first value of body into the fields. A top-level null leaves every field
// absent; any other value that is not an object fails. Returns false on every failure.
bool decodeBody(std::string_view body, std::initializer_list<BodyField> fields);

}  // namespace hunt
