// Walking the top-level members and elements of validated JSON text. The strict scanner has checked
// the whole value, so the walker only needs to find where each key and value ends; keys are decoded
// by nlohmann, which keeps no byte offsets and so cannot do the walking itself.
#include "json/json_members.h"

#include <nlohmann/json.hpp>

#include "json/json_scan.h"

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

// A validated string's value; nlohmann refuses lone surrogate escapes, which the grammar
// allows, so those are read as U+FFFD.
std::string decodeKey(std::string_view quoted) {
  return nlohmann::json::parse(mendSurrogates(quoted), nullptr, false).get<std::string>();
}

}  // namespace

std::optional<std::string_view> firstJSONValue(std::string_view text) {
  auto end = scanJSONValue(text);
  if (!end) return std::nullopt;
  std::size_t start = skipSpace(text, 0);
  return text.substr(start, *end - start);
}

std::vector<JSONMember> objectMembers(std::string_view text) {
  auto value = firstJSONValue(text);
  if (!value || value->front() != '{') return {};
  return membersOfValidObject(*value);
}

std::vector<JSONMember> membersOfValidObject(std::string_view obj) {
  std::vector<JSONMember> out;
  std::size_t i = skipSpace(obj, 1);
  while (i < obj.size() && obj[i] == '"') {
    std::size_t kEnd = valueEnd(obj, i);
    std::string key = decodeKey(obj.substr(i, kEnd - i));
    std::size_t v = skipSpace(obj, skipSpace(obj, kEnd) + 1);
    std::size_t vEnd = valueEnd(obj, v);
    out.push_back({std::move(key), obj.substr(v, vEnd - v)});
    i = skipSpace(obj, vEnd);
    if (obj[i] == ',') i = skipSpace(obj, i + 1);
  }
  return out;
}

std::vector<std::string_view> elementsOfValidArray(std::string_view array) {
  std::vector<std::string_view> out;
  std::size_t i = skipSpace(array, 1);
  while (i < array.size() && array[i] != ']') {
    std::size_t end = valueEnd(array, i);
    out.push_back(array.substr(i, end - i));
    i = skipSpace(array, end);
    if (array[i] == ',') i = skipSpace(array, i + 1);
  }
  return out;
}

}  // namespace hunt
