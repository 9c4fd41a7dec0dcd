// A strict scanner of JSON text (RFC 8259), written for two reasons. It accepts what the
// grammar allows and a browser's JSON writer produces, where nlohmann::json refuses:
// \u escapes of lone surrogates (a text cut in the middle of an emoji) and numbers beyond
// double range. And it is several times faster than building a document, which matters
// for a list of hundreds of saved works. Nesting is tracked on a heap stack, so a deeply
// nested text cannot exhaust the call stack, and it is bounded (kMaxJSONDepth).
#include "json/json_scan.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/ascii.h"
#include "host/utf16.h"
#include "host/utf8.h"
#include "json/json_text.h"

namespace hunt {
namespace {

class Scanner {
 public:
  Scanner(std::string_view text, const TopStringSink& pick)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), pick_(pick) {}

  // Scans one value after leading white space; the offset just past it, or nullopt.
  std::optional<std::size_t> run() {
    std::vector<char> stack;  // '{' or '[' per open container
    std::string* target = nullptr;
    skipSpace();
    for (;;) {
      if (!value(stack, target)) return std::nullopt;
      // After a value: close containers or move to the next element.
      for (;;) {
        if (stack.empty()) return static_cast<std::size_t>(p_ - begin_);
        skipSpace();
        if (p_ == end_) return std::nullopt;
        char top = stack.back();
        if (*p_ == ',') {
          ++p_;
          skipSpace();
          if (top == '{' && !member(stack.size() == 1, target)) return std::nullopt;
          break;
        }
        if (*p_ != (top == '{' ? '}' : ']')) return std::nullopt;
        ++p_;
        stack.pop_back();
      }
    }
  }

 private:
  // One value at p_; an opened container is pushed and scanning goes on inside it.
  bool value(std::vector<char>& stack, std::string*& target) {
    for (;;) {
      if (p_ == end_) return false;
      char c = *p_;
      if (c == '{' || c == '[') {
        if (stack.size() == kMaxJSONDepth) return false;
        stack.push_back(c);
        ++p_;
        skipSpace();
        if (p_ < end_ && *p_ == (c == '{' ? '}' : ']')) {
          ++p_;
          stack.pop_back();
          return true;
        }
        if (c == '{' && !member(stack.size() == 1, target)) return false;
        continue;  // the first element or member value follows
      }
      if (c == '"') return string(stack.size() == 1 ? target : nullptr);
      if (c == '-' || (c >= '0' && c <= '9')) return number();
      return literal("true") || literal("false") || literal("null");
    }
  }

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }

  // A member's key and colon; at the top level it chooses where a string value goes.
  bool member(bool top, std::string*& target) {
    if (p_ == end_ || *p_ != '"') return false;
    std::string key;
    if (!string(top ? &key : nullptr)) return false;
    target = top && pick_ ? pick_(key) : nullptr;
    skipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skipSpace();
    return true;
  }

  bool hex4(unsigned& v) {
    if (end_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hexDigitValue(p_[i]);
      if (h < 0) return false;
      v = v << 4 | static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  // One escape after the backslash; a lone surrogate decodes as U+FFFD.
  bool escape(std::string* out) {
    if (p_ == end_) return false;
    char c = *p_++;
    const char* simple = std::strchr("\"\\/bfnrt", c);
    if (c != '\0' && simple) {
      if (out) *out += "\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"];
      return true;
    }
    unsigned cp;
    if (c != 'u' || !hex4(cp)) return false;
    if (cp >= 0xD800 && cp < 0xDC00 && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
      const char* at = p_;
      p_ += 2;
      unsigned low;
      if (!hex4(low)) return false;
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      } else {
        p_ = at;  // not a pair: the next escape stands on its own
      }
    }
    if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
    if (out) appendUTF8(*out, cp);
    return true;
  }

  // Length of the well-formed UTF-8 character at p_, or 0.
  std::size_t multiByte() const {
    return utf8At(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 0).len;
  }

  // A string at p_ (on its opening quote); decoded into out when out is given.
  bool string(std::string* out) {
    ++p_;
    if (out) out->clear();
    for (;;) {
      const char* run = p_;
      while (p_ < end_) {
        auto c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++p_;
      }
      if (out) out->append(run, p_);
      if (p_ == end_) return false;
      auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++p_;
        if (!escape(out)) return false;
        continue;
      }
      std::size_t n = multiByte();
      if (n == 0) return false;
      if (out) out->append(p_, n);
      p_ += n;
    }
  }

  bool digits() {
    const char* start = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > start;
  }

  bool number() {
    if (*p_ == '-') ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0')
      ++p_;
    else if (!digits())
      return false;
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      if (!digits()) return false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
    }
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  const TopStringSink& pick_;
};

}  // namespace

std::optional<std::size_t> scanJSONValue(std::string_view text, const TopStringSink& pick) {
  return Scanner(text, pick).run();
}

bool validJSON(std::string_view text, const TopStringSink& pick) {
  auto end = scanJSONValue(text, pick);
  return end && text.find_first_not_of(" \t\r\n", *end) == std::string_view::npos;
}

std::string mendSurrogates(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  auto isHex = [&](std::size_t at) {
    if (at + 4 > json.size()) return false;
    for (std::size_t k = at; k < at + 4; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(json[k]))) return false;
    return true;
  };
  auto unit = [&](std::size_t at) {
    return std::stoul(std::string(json.substr(at, 4)), nullptr, 16);
  };
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (!inString || c != '\\') {
      if (c == '"') inString = !inString;
      out += c;
      continue;
    }
    if (i + 1 < json.size() && json[i + 1] == 'u' && isHex(i + 2)) {
      unsigned long u = unit(i + 2);
      bool high = u >= 0xD800 && u < 0xDC00, low = u >= 0xDC00 && u < 0xE000;
      bool paired = high && i + 11 < json.size() && json.compare(i + 6, 2, "\\u") == 0 &&
                    isHex(i + 8) && unit(i + 8) >= 0xDC00 && unit(i + 8) < 0xE000;
      if (paired) {
        out.append(json, i, 12);
        i += 11;
        continue;
      }
      if (high || low) {
        out += "\\ufffd";
        i += 5;
        continue;
      }
    }
    out += c;  // any other escape: keep the backslash and the escaped character
    if (i + 1 < json.size()) out += json[++i];
  }
  return out;
}

std::string compactJSON(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < json.size())
        out += json[++i];
      else if (c == '"')
        inString = false;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      out += c;
      inString = c == '"';
    }
  }
  return escapeJSONText(out);
}

}  // namespace hunt
