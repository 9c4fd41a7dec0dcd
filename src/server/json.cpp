// Decoding and writing of API JSON. The strict scanner validates the first value; nlohmann
// parses member values, but it keeps no byte offsets, so a small span walker finds where
// each top-level member's value lies in the validated text.
#include "server/json.h"

#include <limits>

#include "json/json_scan.h"
#include "server/http.h"

namespace hunt {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view s, std::size_t i) {
  while (i < s.size() && isSpace(s[i])) ++i;
  return i;
}

// Offset just past the value that starts at s[i], in text the scanner has validated.
std::size_t valueEnd(std::string_view s, std::size_t i) {
  return i + *scanJSONValue(s.substr(i));
}

// Parses text that the scanner has validated. nlohmann::json refuses lone surrogate escapes,
// which the grammar allows, so those are read as U+FFFD. It also refuses numbers beyond a
// double's range (1e400), which the grammar allows too: those give a discarded value,
// which no field accepts.
nlohmann::json parseValid(std::string_view text) {
  return nlohmann::json::parse(mendSurrogates(text), nullptr, false);
}

struct Member {
  std::string key;
  std::string_view value;
};

// Members of a validated object, in document order.
std::vector<Member> members(std::string_view obj) {
  std::vector<Member> out;
  std::size_t i = skipSpace(obj, 1);
  while (i < obj.size() && obj[i] == '"') {
    std::size_t kEnd = valueEnd(obj, i);
    std::string key = parseValid(obj.substr(i, kEnd - i)).get<std::string>();
    std::size_t v = skipSpace(obj, skipSpace(obj, kEnd) + 1);
    std::size_t vEnd = valueEnd(obj, v);
    out.push_back({std::move(key), obj.substr(v, vEnd - v)});
    i = skipSpace(obj, vEnd);
    if (obj[i] == ',') i = skipSpace(obj, i + 1);
  }
  return out;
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

const BodyField* fieldFor(std::string_view key, std::initializer_list<BodyField> fields) {
  for (const auto& f : fields)
    if (f.key == key) return &f;
  for (const auto& f : fields)
    if (equalsIgnoreCase(f.key, key)) return &f;
  return nullptr;
}

}  // namespace

std::optional<std::string_view> firstJSONValue(std::string_view text) {
  auto end = scanJSONValue(text);
  if (!end) return std::nullopt;
  std::size_t start = skipSpace(text, 0);
  return text.substr(start, *end - start);
}

std::vector<std::pair<std::string, std::string_view>> objectMembers(std::string_view text) {
  std::vector<std::pair<std::string, std::string_view>> out;
  auto value = firstJSONValue(text);
  if (!value || value->front() != '{') return out;
  for (auto& m : members(*value)) out.emplace_back(std::move(m.key), m.value);
  return out;
}

bool decodeBody(std::string_view body, std::initializer_list<BodyField> fields) {
  auto value = firstJSONValue(body);
  if (!value) return false;
  if (*value == "null") return true;
  if (value->front() != '{') return false;
  for (const auto& m : members(*value)) {
    const BodyField* f = fieldFor(m.key, fields);
    if (f && !assign(f->target, m.value)) return false;
  }
  return true;
}

}  // namespace hunt
