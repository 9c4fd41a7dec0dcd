// Writing JSON text as answers and pages carry it: <, >, & and the two Unicode line
// separators written as \u escapes, so that the text can stand anywhere in a page (inside a
// script element included). Those characters only occur inside strings in valid JSON, so
// the value the text denotes is unchanged.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace hunt {

// The JSON text of a value: compact, map keys sorted (ordered_json keeps a record's declared
// order), invalid UTF-8 replaced, and escaped as above. No line feed is added.
std::string jsonText(const nlohmann::json& v);
std::string jsonText(const nlohmann::ordered_json& v);

// Escapes <, >, & and the two Unicode line separators in JSON text.
std::string escapeJSONText(std::string_view text);

// The same for the given ASCII characters only (each written as \u00XX) and the two line
// separators.
std::string escapeJSONChars(std::string_view text, std::string_view ascii);

}  // namespace hunt
