// Strict validation and light reading of JSON text without building a document: for
// request bodies and stored records, whose bytes the program keeps as they came.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hunt {

// Chooses where the string value of a top-level member is decoded, by the member's key;
// nullptr skips it. A lone surrogate escape decodes as U+FFFD.
using TopStringSink = std::function<std::string*(std::string_view key)>;

// Deepest nesting of arrays and objects accepted. Far above any record the program writes,
// and low enough that no reader of the text (ours or the JSON library's) works long on it.
inline constexpr std::size_t kMaxJSONDepth = 512;

// Validates the JSON value at the start of text (after white space) and returns the offset
// just past it, or nullopt when no complete valid value starts there. The grammar is
// followed exactly: \u escapes of lone surrogates and numbers of any size are valid, bytes
// that are not UTF-8 are not. Nesting deeper than kMaxJSONDepth is refused.
std::optional<std::size_t> scanJSONValue(std::string_view text, const TopStringSink& pick = {});

// Whether the text is exactly one JSON value (white space around it allowed); string
// members at the top level are decoded through pick on the way.
bool validJSON(std::string_view text, const TopStringSink& pick = {});

// Valid JSON text with every lone surrogate escape replaced by \ufffd, for parsers that
// refuse them; paired escapes and all other bytes are kept.
std::string mendSurrogates(std::string_view json);

// A valid JSON text written compactly, without changing its value or member order; <, >,
// & and the two Unicode line separators escaped as answers carry them.
std::string compactJSON(std::string_view json);

}  // namespace hunt
