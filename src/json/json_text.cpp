// The writer's escaping of JSON text.
#include "json/json_text.h"

namespace hunt {

std::string escapeJSONChars(std::string_view text, std::string_view ascii) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (ascii.find(c) != std::string_view::npos) {
      out += "\\u00";
      out += hex[(c >> 4) & 15];
      out += hex[c & 15];
    } else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
               (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      // E2 80 A8 and E2 80 A9 are the UTF-8 bytes of U+2028 and U+2029; other characters that
      // begin with E2 are copied byte by byte.
      out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string escapeJSONText(std::string_view text) {
  return escapeJSONChars(text, "<>&");
}

std::string jsonText(const nlohmann::json& v) {
  // Without the replace handler, dump throws on invalid UTF-8.
  return escapeJSONText(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string jsonText(const nlohmann::ordered_json& v) {
  return escapeJSONText(v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace hunt
