// Header and query lookups on a parsed request.
#include "server/http.h"

#include "host/ascii.h"

namespace hunt {

// A header sent empty and one not sent both give ""; hasHeader tells them apart.
std::string Request::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (equalsIgnoreCase(k, name)) return v;
  return {};
}

bool Request::hasHeader(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (equalsIgnoreCase(k, name)) return true;
  return false;
}

std::string percentDecode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // Both digits must lie inside the text: a trailing "%4" is copied as it stands.
    if (c == '%' && i + 2 < s.size()) {
      int h = hexDigitValue(s[i + 1]), l = hexDigitValue(s[i + 2]);
      if (h >= 0 && l >= 0) {
        // "%41" gives 4 * 16 + 1 = 65, 'A'. Decoded bytes are not read again, so "%2541" becomes
        // "%41".
        out.push_back(static_cast<char>(h * 16 + l));
        i += 2;
        continue;
      }
    }
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::string Request::queryParam(std::string_view name) const {
  std::string_view q = query;
  while (!q.empty()) {
    std::size_t amp = q.find('&');
    std::string_view pair = q.substr(0, amp);
    q = amp == std::string_view::npos ? std::string_view{} : q.substr(amp + 1);
    std::size_t eq = pair.find('=');
    // Decoding comes after the split at '&' and '=', so an escaped %26 or %3D stays part of its
    // key or value.
    std::string key = percentDecode(pair.substr(0, eq), true);
    if (key != name) continue;
    return eq == std::string_view::npos ? std::string{} : percentDecode(pair.substr(eq + 1), true);
  }
  return {};
}

// Replaces the first match in place, keeping the spelling of the name already there; a new name
// goes at the end.
void Response::set(std::string name, std::string value) {
  for (auto& [k, v] : headers) {
    if (equalsIgnoreCase(k, name)) {
      v = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

}  // namespace hunt
