// Decoding API bodies into fields. The strict scanner validates the first value and the
// member walker (json/json_members.h) gives each top-level member's bytes; nlohmann parses
// the value of each member that names a field.
#include "server/json.h"

#include <limits>

#include "json/json_members.h"
#include "json/json_scan.h"

namespace hunt {
namespace {

// Parses text that the scanner has validated. nlohmann::json refuses lone surrogate escapes,
// which the grammar allows, so those are read as U+FFFD. It also refuses numbers beyond a
// double's range (1e400), which the grammar allows too: those give a discarded value,
// which no field accepts.
nlohmann::json parseValid(std::string_view text) {
  return nlohmann::json::parse(mendSurrogates(text), nullptr, false);
}

// Applies one member's value to its field; false when the kind is wrong.
bool assign(const FieldTarget& target, std::string_view raw) {
  if (auto* r = std::get_if<std::optional<RawJSON>*>(&target)) {
    **r = RawJSON{std::string(raw)};
    return true;
  }
  nlohmann::json v = parseValid(raw);
  if (v.is_discarded()) return false;
  if (v.is_null()) {
    // null leaves a text, number or flag as it was and makes a list absent.
    if (auto* l = std::get_if<std::optional<std::vector<std::string>>*>(&target)) (*l)->reset();
    return true;
  }
  if (auto* t = std::get_if<std::optional<std::string>*>(&target)) {
    if (!v.is_string()) return false;
    **t = v.get<std::string>();
  } else if (auto* n = std::get_if<std::optional<std::int64_t>*>(&target)) {
    if (v.is_number_integer() && !v.is_number_unsigned()) {
      **n = v.get<std::int64_t>();
    } else if (v.is_number_unsigned() &&
               v.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max()) {
      **n = static_cast<std::int64_t>(v.get<std::uint64_t>());
    } else {
      return false;
    }
  } else if (auto* b = std::get_if<std::optional<bool>*>(&target)) {
    if (!v.is_boolean()) return false;
    **b = v.get<bool>();
  } else if (auto* l = std::get_if<std::optional<std::vector<std::string>>*>(&target)) {
    if (!v.is_array()) return false;
    std::vector<std::string> list;
    for (const auto& item : v) {
      if (!item.is_string() && !item.is_null()) return false;
      list.push_back(item.is_string() ? item.get<std::string>() : std::string());
    }
    **l = std::move(list);
  }
  return true;
}

}  // namespace

bool decodeBody(std::string_view body, std::initializer_list<BodyField> fields) {
  auto value = firstJSONValue(body);
  if (!value) return false;
  if (*value == "null") return true;
  if (value->front() != '{') return false;
  for (const auto& m : membersOfValidObject(*value)) {
    const BodyField* f = fieldNamed(m.key, fields);
    if (f && !assign(f->target, m.value)) return false;
  }
  return true;
}

}  // namespace hunt
