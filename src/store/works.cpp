// Saved works, the draft and their routes. Writes go through writeFileSafe, so a reader
// (the list, /api/load, /api/state) meets either the old file or the new one; no lock is
// needed. Stored records are returned as their own bytes, written compactly: the member
// order the page wrote is kept and no number is re-formatted.
#include "store/works.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>

#include "host/desktop.h"
#include "host/process.h"
#include "server/jobs.h"
#include "server/json.h"
#include "store/files.h"

namespace hunt {
namespace {

constexpr const char* kNotFound = "לא נמצא";
constexpr const char* kSaveFailed = "השמירה לא הצליחה";

// Seconds from 1970 to the zero time (year 1, January 1, 00:00 UTC).
constexpr std::int64_t kZeroTime = -62135596800;

bool validID(const std::optional<std::string>& id) {
  return id && std::regex_match(*id, patterns().id);
}

std::string workPath(const std::string& id) {
  return joinPath(savedDir(), id + ".json");
}

// A strict JSON scanner (RFC 8259) that validates a whole stored record and, on the way,
// decodes the string values of its top-level members `title` and `_summary` (the last of
// each wins). It is several times faster than a general parser, which matters for a list
// of hundreds of works. Unlike nlohmann::json it accepts what the grammar allows and a
// browser's JSON writer produces: \u escapes of lone surrogates (a text cut in the middle
// of an emoji) and numbers beyond double range. Nesting is tracked on a heap stack, so a
// deeply nested file cannot exhaust the call stack.
class Scanner {
 public:
  Scanner(std::string_view text, std::string* title, std::string* summary)
      : p_(text.data()), end_(text.data() + text.size()), title_(title), summary_(summary) {}

  bool run() {
    std::vector<char> stack;  // '{' or '[' per open container
    std::string* target = nullptr;
    skipSpace();
    for (;;) {
      // A value is expected here.
      if (p_ == end_) return false;
      char c = *p_;
      if (c == '{' || c == '[') {
        stack.push_back(c);
        ++p_;
        skipSpace();
        if (p_ < end_ && *p_ == (c == '{' ? '}' : ']')) {
          ++p_;
          stack.pop_back();
        } else if (c == '{') {
          if (!member(stack.size() == 1, target)) return false;
          continue;
        } else {
          continue;
        }
      } else if (c == '"') {
        if (!string(stack.size() == 1 ? target : nullptr)) return false;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        if (!number()) return false;
      } else if (!literal("true") && !literal("false") && !literal("null")) {
        return false;
      }
      // After a value: close containers or move to the next element.
      for (;;) {
        skipSpace();
        if (stack.empty()) return p_ == end_;
        if (p_ == end_) return false;
        char top = stack.back();
        if (*p_ == ',') {
          ++p_;
          skipSpace();
          if (top == '{' && !member(stack.size() == 1, target)) return false;
          break;
        }
        if (*p_ != (top == '{' ? '}' : ']')) return false;
        ++p_;
        stack.pop_back();
      }
    }
  }

 private:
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
    target = !top ? nullptr : key == "title" ? title_ : key == "_summary" ? summary_ : nullptr;
    skipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skipSpace();
    return true;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool hex4(unsigned& v) {
    if (end_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex(p_[i]);
      if (h < 0) return false;
      v = v << 4 | static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  static void appendUTF8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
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

  // Length of a valid UTF-8 sequence of two to four bytes at p_, or 0.
  std::size_t multiByte() const {
    auto b = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    std::ptrdiff_t left = end_ - p_;
    unsigned char c = b(0);
    auto cont = [&](std::ptrdiff_t i) { return i < left && (b(i) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return 0;
      if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
      if (c == 0xED && b(1) > 0x9F) return 0;  // surrogate
      return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return 0;
      if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
      if (c == 0xF4 && b(1) > 0x8F) return 0;  // beyond U+10FFFF
      return 4;
    }
    return 0;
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

  const char* p_;
  const char* end_;
  std::string* title_;
  std::string* summary_;
};

SavedItem itemFor(const std::filesystem::directory_entry& entry, std::string name) {
  SavedItem item;
  item.id = name.substr(0, name.size() - 5);
  std::error_code ec;
  auto written = entry.last_write_time(ec);
  if (ec) {
    item.sortSeconds = kZeroTime;
  } else {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::file_clock::to_sys(written).time_since_epoch())
                  .count();
    item.sortSeconds = ns >= 0 ? ns / 1000000000 : (ns - 999999999) / 1000000000;
    item.sortNanos = ns - item.sortSeconds * 1000000000;
  }
  item.updated = localRFC3339(item.sortSeconds, item.sortNanos);
  return item;
}

}  // namespace

std::string savedDir() {
  return joinPath(configDir(), "saved");
}

bool validJSON(std::string_view text) {
  return Scanner(text, nullptr, nullptr).run();
}

void readTitles(std::string_view text, std::string& title, std::string& summary) {
  title.clear();
  summary.clear();
  if (!Scanner(text, &title, &summary).run()) {
    title.clear();
    summary.clear();
  }
}

std::vector<SavedItem> listSavedIn(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<SavedItem> items;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return items;
  std::string text;
  for (const fs::directory_entry& entry : it) {
    std::string name = entry.path().filename().string();
    if (name.size() < 5 || !name.ends_with(".json")) continue;
    if (!readFile(entry.path().string(), text)) continue;
    SavedItem item = itemFor(entry, std::move(name));
    readTitles(text, item.title, item.summary);
    items.push_back(std::move(item));
  }
  std::sort(items.begin(), items.end(), [](const SavedItem& a, const SavedItem& b) {
    return a.sortSeconds != b.sortSeconds ? a.sortSeconds > b.sortSeconds
                                          : a.sortNanos > b.sortNanos;
  });
  return items;
}

std::vector<SavedItem> listSaved() {
  return listSavedIn(savedDir());
}

std::string savedJSON(const std::vector<SavedItem>& items) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const SavedItem& s : items) {
    list.push_back(nlohmann::ordered_json{
        {"id", s.id}, {"title", s.title}, {"summary", s.summary}, {"updated", s.updated}});
  }
  return jsonText(list);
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

std::optional<std::string> readDraft() {
  std::string text;
  if (!readFile(joinPath(configDir(), "draft.json"), text)) return std::nullopt;
  if (!validJSON(text)) return std::nullopt;
  return compactJSON(text);
}

ApiResult apiDraft(Request& req) {
  std::string body;
  if (!readBodyBytes(req, body)) return errorResult(kBadBody);
  auto value = firstJSONValue(body);
  if (!value) return errorResult(kBadBody);
  if (FileError e = writeFileSafe(joinPath(configDir(), "draft.json"), *value))
    return errorResult(*e);
  return okResult();
}

ApiResult apiSaved(Request&) {
  return valueResult(savedJSON(listSaved()));
}

ApiResult apiSave(Request& req) {
  std::optional<std::string> id;
  std::optional<RawJSON> data;
  // Without `data` there is nothing to keep: an empty file would be a work that can never
  // be opened, so such a body is refused like any other of the wrong shape.
  if (!readBody(req, {{"id", &id}, {"data", &data}}) || !data) return errorResult(kBadBody);
  std::string use = validID(id) ? *id : newID();
  if (writeFileSafe(workPath(use), data->bytes)) return errorResult(kSaveFailed);
  return valueResult(jsonText(nlohmann::ordered_json{{"id", use}}));
}

ApiResult apiLoad(Request& req) {
  std::optional<std::string> id;
  if (!readBody(req, {{"id", &id}}) || !validID(id)) return errorResult(kNotFound);
  std::string text;
  if (!readFile(workPath(*id), text) || !validJSON(text)) return errorResult(kNotFound);
  return valueResult(compactJSON(text));
}

ApiResult apiDelete(Request& req) {
  std::optional<std::string> id;
  if (!readBody(req, {{"id", &id}}) || !validID(id)) return errorResult(kNotFound);
  std::error_code ec;
  std::filesystem::remove(workPath(*id), ec);  // a file that is already gone is no error
  return valueResult(savedJSON(listSaved()));
}

}  // namespace hunt
